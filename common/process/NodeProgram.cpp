/*
 * Checks that a Node.js script can be started. The script must be a regular file, and every
 * dependency in its folder's package.json needs a package.json under node_modules. An executable
 * node must also be on the search path. The checks run in that order, and the first failure comes
 * back with the path it concerns.
 */
#include "common/process/NodeProgram.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace process {
namespace {

bool NodeOnPath(std::string_view searchPath) {
    while (true) {
        const std::size_t colon = searchPath.find(':');
        // An empty entry is the current directory, as the shell takes it.
        const std::string_view folder = searchPath.substr(0, colon);
        // For example, "/usr/bin::/bin" tries /usr/bin/node, ./node and /bin/node in turn.
        const std::filesystem::path node = std::filesystem::path(folder.empty() ? "." : folder) / "node";
        std::error_code error;
        if (std::filesystem::is_regular_file(node, error) && ::access(node.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        searchPath.remove_prefix(colon + 1);
    }
}

// The first dependency of package.json without its folder in node_modules; the manifest itself when it
// cannot be read; empty when everything is there.
std::filesystem::path MissingPackage(const std::filesystem::path& folder) {
    const std::filesystem::path manifest = folder / "package.json";
    std::ifstream in(manifest, std::ios::binary);
    // With exceptions off, bad or empty input, including a manifest that could not be opened,
    // yields a non-object, so the manifest path is returned.
    const auto parsed = nlohmann::json::parse(std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>(), nullptr, false);
    if (!parsed.is_object()) return manifest;
    // A missing dependencies key counts as no dependencies.
    const auto dependencies = parsed.value("dependencies", nlohmann::json::object());
    if (!dependencies.is_object()) return manifest;
    // nlohmann::json keeps object keys sorted, so "first" means first by name.
    for (const auto& [name, version] : dependencies.items()) {
        const std::filesystem::path package = folder / "node_modules" / name;
        std::error_code error;
        if (!std::filesystem::is_regular_file(package / "package.json", error)) return package;
    }
    return {};
}

}  // namespace

NodeProgramCheck CheckNodeProgram(const std::filesystem::path& script, std::string_view searchPath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(script, error)) return {NodeProgramFault::NoScript, script};
    if (const auto missing = MissingPackage(script.parent_path()); !missing.empty()) {
        return {NodeProgramFault::NoPackages, missing};
    }
    if (!NodeOnPath(searchPath)) return {NodeProgramFault::NoNode, "node"};
    return {};
}

NodeProgramCheck CheckNodeProgram(const std::filesystem::path& script) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to these folders. A PATH that is set but empty searches only the
    // current directory.
    return CheckNodeProgram(script, path ? path : "/usr/local/bin:/usr/bin:/bin");
}

}  // namespace process
