/*
 * Exercises the plant simulator's console side. ExecuteCommand applies one text command to a Plant
 * and returns its answer lines, along with what the outer loop must act on: an unplug time, a
 * line-rate request or quit. InputLines cuts raw input into whole lines. PhysicsClock turns wall
 * time into scaled simulated time, which Plant::Advance consumes.
 */
#include "plantsim/app/ConsoleCommands.h"

#include <gtest/gtest.h>

#include "plantsim/app/InputLines.h"
#include "plantsim/app/PhysicsClock.h"
#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

using namespace std::chrono_literals;

class ConsoleCommandsTest : public ::testing::Test {
  protected:
    // Two direct-protocol controllers; the status output shows a single zone for each.
    ConsoleCommandsTest() {
        plant.AddDirectController(0x10);
        plant.AddDirectController(0x11);
    }

    std::string Answer(std::string_view line) {
        const auto outcome = ExecuteCommand(plant, line);
        // Only the last answer line is kept, which is the "ok" or the error.
        return outcome.lines.empty() ? std::string() : outcome.lines.back();
    }

    Plant plant{LineProtocol::Direct};
};

TEST_F(ConsoleCommandsTest, CommandsActOnThePlantAndSayOk) {
    EXPECT_EQ(Answer("program 0x10:1:300/5/10"), "ok");
    EXPECT_EQ(Answer("start 0x10 1 1"), "ok");
    // Start sets the phase to 0x20 and stop puts it back to 0x00; the address may also be written
    // in decimal, as 16 is 0x10.
    EXPECT_EQ(plant.Status()[0].phase, 0x20);
    EXPECT_EQ(Answer("stop 16"), "ok");
    EXPECT_EQ(plant.Status()[0].phase, 0x00);
    // The ADDR.ZONE form picks a zone; a bare address means zone 1.
    EXPECT_EQ(Answer("temp 0x11.1 451.5"), "ok");
    EXPECT_DOUBLE_EQ(plant.Status()[1].temperature, 451.5);
    EXPECT_EQ(Answer("error 0x11 3"), "ok");
    EXPECT_EQ(plant.Status()[1].error, 3);
    EXPECT_EQ(Answer("  fault 0x10 silent  "), "ok");
    // A silent controller gives Ask no answer; leading and trailing blanks around the command are
    // ignored.
    EXPECT_FALSE(Ask(plant, 0x10, {0x00}, 3));
    // "line" in place of an address sets a fault on the whole line, and "line none" clears it
    // again.
    EXPECT_EQ(Answer("fault line wrongtype"), "ok");
    EXPECT_EQ(Ask(plant, 0x11, {0x00}, 3), (Bytes{0x00, 0x02, 0x23}));
    EXPECT_EQ(Answer("fault line none"), "ok");
    EXPECT_EQ(Answer("fault 0x10 none"), "ok");
    EXPECT_TRUE(Ask(plant, 0x10, {0x00}, 3));
}

TEST_F(ConsoleCommandsTest, UnplugLineRateAndQuitAreHandedToTheLoop) {
    const auto unplug = ExecuteCommand(plant, "unplug 1.5");
    // Seconds may have a fraction, so 1.5 gives 1500 ms.
    EXPECT_EQ(unplug.unplugFor, 1500ms);
    EXPECT_EQ(unplug.lines, std::vector<std::string>{"ok"});
    EXPECT_TRUE(ExecuteCommand(plant, "line").lineRate);
    EXPECT_EQ(Answer("line 1"), "error: usage: line");
    EXPECT_TRUE(ExecuteCommand(plant, "quit").quit);
    // Blank input gives no answer lines at all, not even "ok".
    EXPECT_TRUE(ExecuteCommand(plant, "   ").lines.empty());
}

TEST_F(ConsoleCommandsTest, StatusListsEveryZoneThenOk) {
    plant.SetTemperature(0x11, 1, 123.45);
    const auto outcome = ExecuteCommand(plant, "status");
    ASSERT_EQ(outcome.lines.size(), 3u);
    EXPECT_EQ(outcome.lines[0],
              "status 0x10.1 temp=20.0 program=1 step=1 phase=waiting error=0 requests=0 replies=0");
    EXPECT_EQ(outcome.lines[1],
              "status 0x11.1 temp=123.5 program=1 step=1 phase=waiting error=0 requests=0 replies=0");
    EXPECT_EQ(outcome.lines[2], "ok");
}

TEST_F(ConsoleCommandsTest, MistakesAreAnsweredWithTheReason) {
    EXPECT_EQ(Answer("fly 0x10"), "error: unknown command 'fly'");
    EXPECT_EQ(Answer("fault 0x12 silent"), "error: no controller at 0x12");
    EXPECT_EQ(Answer("fault 0x10 sometimes"), "error: unknown fault 'sometimes'");
    EXPECT_EQ(Answer("start 0x10 1"), "error: usage: start ADDR P S");
    EXPECT_EQ(Answer("start 0x10.2 1 1"), "error: no zone 2 at 0x10");
    EXPECT_EQ(Answer("start 0x10 7 1"), "error: no program 7 step 1 at 0x10.1");
    EXPECT_EQ(Answer("program 0x10:1:300/5/10"), "ok");
    // The program has a single step, so step 2 is past its end.
    EXPECT_EQ(Answer("start 0x10 1 2"), "error: no program 1 step 2 at 0x10.1") << "the step after the last";
    EXPECT_EQ(Answer("error 0x10 4"), "ok");
    // A start is refused while the zone shows a nonzero error, and the phase stays at 0x00.
    EXPECT_EQ(Answer("start 0x10 1 1"), "error: 0x10.1 shows error 4; clear it with 'error ADDR 0' first");
    EXPECT_EQ(plant.Status()[0].phase, 0x00);
    EXPECT_EQ(Answer("temp 0x10 warm"), "error: bad number 'warm'");
    EXPECT_EQ(Answer("error 0x10 300"), "error: 300 is outside 0..255");
    EXPECT_EQ(Answer("unplug -1"), "error: seconds must be 0..86400");
    EXPECT_EQ(Answer("stop 0x80"), "error: bad address '0x80'");
}

TEST(InputLinesTest, SplitsLinesAcrossReadsAndSkipsOverlongOnes) {
    InputLines input;
    // A partial line is held until its end arrives; both "\r\n" and "\n" end a line.
    EXPECT_TRUE(input.Feed("stat").empty());
    auto lines = input.Feed("us\r\nquit\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "status");
    EXPECT_EQ(lines[1].text, "quit");
    // Input longer than kMaxLine yields nothing yet. The overlong line is reported, flagged
    // tooLong, only when its newline arrives, and the next line is read normally.
    lines = input.Feed(std::string(InputLines::kMaxLine + 10, 'x'));
    EXPECT_TRUE(lines.empty());
    lines = input.Feed(std::string(100, 'y') + "\nstatus\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].tooLong);
    EXPECT_EQ(lines[1].text, "status");
}

TEST(PhysicsClockTest, ScalesWallTimeAndCarriesFractions) {
    const auto start = PhysicsClock::Clock::time_point{};
    PhysicsClock clock(60.0, start);
    // At 60x, one wall second gives 60 simulated seconds.
    EXPECT_EQ(clock.Take(start + 1s), 60s);
    PhysicsClock slow(0.5, start);
    std::chrono::milliseconds total{0};
    // At 0.5x, each 1.5 ms wall step is worth 0.75 ms. The fractions carry over, so 1000 steps add
    // up to exactly 750 ms.
    for (int i = 1; i <= 1000; ++i) total += slow.Take(start + std::chrono::microseconds(1500 * i));
    EXPECT_EQ(total, 750ms);
    EXPECT_EQ(slow.Take(start), 0ms);  // time never runs backwards
}

// A demo at 60x: the program of 8 min heating, 2 min hold, 10 min cooling, 1 min hold takes 21 s of wall
// time.
TEST(AcceleratedRunTest, ProgramTimesShrinkByTheSpeed) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    // From the 20.0 start, going to 100 at 10 a minute takes 8 minutes, then 2 are held. Going
    // down to 50 at 5 a minute takes 10 minutes, then 1 is held.
    plant.SetProgram(0x10, 1, 1, {{100, 2, 10.0}, {50, 1, 5.0}});
    plant.Start(0x10, 1, 1, 1);
    const auto start = PhysicsClock::Clock::time_point{};
    PhysicsClock clock(60.0, start);
    // At 60x, one simulated minute is one wall second: at 4 s it is heating, at 9 s holding, at 15
    // s cooling, at 20 s holding again, and at 22 s past the 21 s end.
    const std::pair<int, int> wallSecondsAndPhase[] = {
        {4, 0x20}, {9, 0x40}, {15, 0x30}, {20, 0x40}, {22, 0x00}};
    for (const auto& [seconds, phase] : wallSecondsAndPhase) {
        plant.Advance(clock.Take(start + std::chrono::seconds(seconds)));
        EXPECT_EQ(plant.Status()[0].phase, phase) << seconds << " s";
    }
    // The finished program leaves the zone at its last target of 50.
    EXPECT_DOUBLE_EQ(plant.Status()[0].temperature, 50.0);
}

}  // namespace
}  // namespace plantsim::test
