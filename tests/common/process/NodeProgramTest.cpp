/*
 * Builds a throwaway program folder with a script, a package.json manifest and a node_modules
 * tree, plus a stub node on a search path. Each parameter case spoils it in one way.
 * CheckNodeProgram must then name the expected fault and the path it found missing. Each Case
 * pairs a Spoil with that expected result, and the suite names every test after its case.
 */
#include "common/process/NodeProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/TestSupport.h"

namespace process {
namespace {

namespace fs = std::filesystem;

// A program folder laid out as the build or an installation has it, spoilt one way per case.
enum class Spoil {
    Nothing,
    NoDependencies,
    NoNodeModules,
    OnePackageMissing,
    NoManifest,
    BrokenManifest,
    DependenciesNotAnObject,
    NoScript,
    NoNode,
    NodeNotExecutable,
};

struct Case {
    const char* name;
    Spoil spoil;
    NodeProgramFault fault;
    // An empty string expects an empty path. "node" is compared as a bare path, and anything else
    // is joined to the program folder.
    const char* missing;  // relative to the program folder, or "node"
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class NodeProgramTest : public ::testing::TestWithParam<Case> {};

TEST_P(NodeProgramTest, SaysWhatKeepsTheProgramFromStarting) {
    const Spoil spoil = GetParam().spoil;
    testing_support::TempDir dir;
    const fs::path program = dir / "opc-bridge";
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    // node_modules is always created, so NoNodeModules leaves it present but empty.
    fs::create_directories(program / "node_modules");
    if (spoil != Spoil::NoScript) testing_support::WriteFileBytes(program / "bridge.js", "// bridge\n");
    // Spoils absent from this map get the full manifest with two dependencies.
    const std::map<Spoil, std::string> manifests{{Spoil::NoDependencies, R"({"name": "bridge"})"},
                                                 {Spoil::BrokenManifest, R"({"dependencies": {)"},
                                                 {Spoil::DependenciesNotAnObject, R"({"dependencies": 3})"}};
    const auto manifest = manifests.find(spoil);
    if (spoil != Spoil::NoManifest) {
        testing_support::WriteFileBytes(
            program / "package.json",
            manifest != manifests.end()
                ? manifest->second
                : R"({"dependencies": {"node-opcua-client": "2.161.0", "@scope/pki": "1"}})");
    }
    // OnePackageMissing skips only the name starting with 'n', so the scoped package is still laid
    // out as a nested folder under node_modules.
    for (const char* package : {"node-opcua-client", "@scope/pki"}) {
        if (spoil == Spoil::NoNodeModules || (spoil == Spoil::OnePackageMissing && package[0] == 'n'))
            continue;
        fs::create_directories(program / "node_modules" / package);
        testing_support::WriteFileBytes(program / "node_modules" / package / "package.json", "{}");
    }
    // The stub is never meant to do anything; only its presence and its permission bits change
    // between cases.
    testing_support::WriteFileBytes(bin / "node", "#!/bin/sh\n");
    fs::permissions(bin / "node",
                    spoil == Spoil::NodeNotExecutable ? fs::perms::owner_read : fs::perms::owner_all);
    // An empty entry is the current folder, which has no node either.
    const std::string searchPath =
        (dir / "empty").string() + "::" + (spoil == Spoil::NoNode ? "/nonexistent" : bin.string());

    const NodeProgramCheck check = CheckNodeProgram(program / "bridge.js", searchPath);
    EXPECT_EQ(check.fault, GetParam().fault);
    const std::string missing = GetParam().missing;
    EXPECT_EQ(check.missing, missing.empty() || missing == "node" ? fs::path(missing) : program / missing);
}

// NoDependencies counts as complete because there is nothing to look for. When both packages are
// absent, @scope/pki is the one expected in missing.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NodeProgramTest,
    ::testing::Values(
        Case{"Complete", Spoil::Nothing, NodeProgramFault::None, ""},
        Case{"NoDependencies", Spoil::NoDependencies, NodeProgramFault::None, ""},
        Case{"NoNodeModules", Spoil::NoNodeModules, NodeProgramFault::NoPackages, "node_modules/@scope/pki"},
        Case{"OnePackageMissing", Spoil::OnePackageMissing, NodeProgramFault::NoPackages,
             "node_modules/node-opcua-client"},
        Case{"NoManifest", Spoil::NoManifest, NodeProgramFault::NoPackages, "package.json"},
        Case{"BrokenManifest", Spoil::BrokenManifest, NodeProgramFault::NoPackages, "package.json"},
        Case{"DependenciesNotAnObject", Spoil::DependenciesNotAnObject, NodeProgramFault::NoPackages,
             "package.json"},
        Case{"NoScript", Spoil::NoScript, NodeProgramFault::NoScript, "bridge.js"},
        Case{"NoNode", Spoil::NoNode, NodeProgramFault::NoNode, "node"},
        Case{"NodeNotExecutable", Spoil::NodeNotExecutable, NodeProgramFault::NoNode, "node"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace process
