/*
 * Checks that ParseScript turns text of 'SECONDS COMMAND' lines into ScriptedCommand values sorted
 * by due time, and rejects a malformed line with a message naming it. It also checks that
 * ScriptPlayer releases those commands once each as the clock passes their due times.
 */
#include "plantsim/app/FaultScript.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace plantsim::test {
namespace {

using namespace std::chrono_literals;

TEST(FaultScriptTest, LinesBecomeCommandsInTheOrderTheyFallDue) {
    // Comment and blank lines are skipped and surrounding whitespace and the \r are trimmed. 12.5
    // s becomes 12500 ms, and the two 12.5 s lines keep their file order after sorting.
    const auto commands =
        ParseScript("# faults\n\n 12.5  fault 0x10 silent \r\n3 unplug 2\n12.5 fault 0x10 none\n0 status");
    const std::vector<ScriptedCommand> expected = {
        {0ms, "status"}, {3000ms, "unplug 2"}, {12500ms, "fault 0x10 silent"}, {12500ms, "fault 0x10 none"}};
    EXPECT_EQ(commands, expected);
}

TEST(FaultScriptTest, ABadLineIsNamed) {
    for (const char* text : {"fault 0x10 silent", "5", "-1 status", "x status", "1e9 status"}) {
        try {
            ParseScript(std::string("# header\n") + text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "script line 2: expected SECONDS COMMAND") << text;
        }
    }
}

TEST(FaultScriptTest, ThePlayerHandsOutEachDueCommandOnce) {
    ScriptPlayer player({{1000ms, "a"}, {1000ms, "b"}, {2500ms, "c"}});
    EXPECT_EQ(player.NextDue(), 1000ms);
    EXPECT_TRUE(player.TakeDue(999ms).empty());
    EXPECT_EQ(player.TakeDue(2000ms), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(player.TakeDue(2000ms).empty());
    EXPECT_EQ(player.NextDue(), 2500ms);
    EXPECT_EQ(player.TakeDue(60000ms), std::vector<std::string>{"c"});
    EXPECT_EQ(player.NextDue(), std::nullopt);
}

}  // namespace
}  // namespace plantsim::test
