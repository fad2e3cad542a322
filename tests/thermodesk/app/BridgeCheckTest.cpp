/*
 * Builds an OPC UA bridge folder laid out as installed, plus a PATH that holds only a fake node.
 * It then checks BridgeProblemText: it returns an empty string when everything is in place, and
 * otherwise one Russian line naming the missing piece and what to do about it. The cases are
 * missing npm packages, a missing bridge.js, and node absent from PATH. The fixture destructor
 * puts the test's PATH back.
 */
#include "thermodesk/app/BridgeCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace thermodesk {
namespace {

namespace fs = std::filesystem;

// The bridge's folder as installed, and a PATH that has or lacks node, set for the test's length.
class BridgeCheckTest : public ::testing::Test {
  protected:
    BridgeCheckTest() {
        fs::create_directories(bridge / "node_modules" / "node-opcua-client");
        testing_support::WriteFileBytes(bridge / "bridge.js", "// bridge\n");
        testing_support::WriteFileBytes(bridge / "package.json",
                                        R"({"dependencies": {"node-opcua-client": "2"}})");
        // The package that package.json depends on, present under node_modules.
        testing_support::WriteFileBytes(bridge / "node_modules" / "node-opcua-client" / "package.json", "{}");
        fs::create_directories(dir / "bin");
        testing_support::WriteFileBytes(dir / "bin" / "node", "#!/bin/sh\n");
        // owner_all makes the fake node executable by its owner, which a PATH search requires.
        fs::permissions(dir / "bin" / "node", fs::perms::owner_all);
        // If PATH was unset, savedPath_ stays empty and the destructor sets PATH to an empty
        // string.
        if (const char* path = std::getenv("PATH")) savedPath_ = path;
        ::setenv("PATH", (dir / "bin").c_str(), 1);
    }
    ~BridgeCheckTest() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    testing_support::TempDir dir;
    fs::path bridge = dir / "opc-bridge";

  private:
    std::string savedPath_;
};

TEST_F(BridgeCheckTest, ACompleteBridgeIsNotMentioned) {
    EXPECT_EQ(BridgeProblemText(bridge / "bridge.js"), "");
}

TEST_F(BridgeCheckTest, EachFaultIsOneLineWithWhatToDo) {
    fs::remove_all(bridge / "node_modules");
    EXPECT_EQ(
        BridgeProblemText(bridge / "bridge.js"),
        "Мост OPC UA не запустится: нет пакетов npm (" +
            (bridge / "node_modules" / "node-opcua-client").string() +
            "): переустановите furnace-suite или, в дереве исходников, запустите ./scripts/npm-packages.sh.");
    // With node_modules still gone, the missing bridge.js is the fault reported, so it outranks
    // the missing packages.
    fs::remove(bridge / "bridge.js");
    EXPECT_EQ(BridgeProblemText(bridge / "bridge.js"), "Мост OPC UA не запустится: нет файла " +
                                                           (bridge / "bridge.js").string() +
                                                           ": переустановите furnace-suite.");
}

TEST_F(BridgeCheckTest, NodeMissingFromThePathIsNamed) {
    ::setenv("PATH", (dir / "nowhere").c_str(), 1);
    EXPECT_EQ(BridgeProblemText(bridge / "bridge.js"),
              "Мост OPC UA не запустится: не найдена программа node: установите Node.js (sudo apt install "
              "nodejs).");
}

}  // namespace
}  // namespace thermodesk
