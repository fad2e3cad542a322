/*
 * Checks ServerProblemText, which turns a server script path into one line saying why the OPC UA
 * server cannot start. A package listed under dependencies in package.json with no folder in
 * node_modules is named by its path, with install advice. A missing script is named with reinstall
 * advice.
 */
#include "plantsim/app/ServerCheck.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace plantsim {
namespace {

namespace fs = std::filesystem;

TEST(ServerCheck, AServerWithoutItsPackagesIsOneLineWithWhatToDo) {
    testing_support::TempDir dir;
    const fs::path server = dir / "opcua-server";
    fs::create_directories(server);
    testing_support::WriteFileBytes(server / "server.js", "// server\n");
    testing_support::WriteFileBytes(server / "package.json",
                                    R"({"dependencies": {"node-opcua-server": "2"}})");
    EXPECT_EQ(ServerProblemText(server / "server.js"),
              "the OPC UA server cannot start: npm packages missing (" +
                  (server / "node_modules" / "node-opcua-server").string() +
                  "): reinstall furnace-suite, or run ./scripts/npm-packages.sh in the source tree");
    EXPECT_EQ(ServerProblemText(dir / "gone.js"),
              "the OPC UA server cannot start: " + (dir / "gone.js").string() +
                  " is missing: reinstall furnace-suite");
}

}  // namespace
}  // namespace plantsim
