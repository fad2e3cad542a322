/*
 * Drives a Direct-protocol controller at 0x10 through Plant::Handle and the Ask helper. It checks
 * the identify, state, step read/write and start/stop replies byte for byte, and a zone's timed
 * run through heating, hold, cooling and waiting as Advance moves simulated time.
 */
#include <gtest/gtest.h>

#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

using namespace std::chrono_literals;

class DirectControllerTest : public ::testing::Test {
  protected:
    DirectControllerTest() { plant.AddDirectController(0x10); }

    // Asks for the 10-byte state reply. Byte 0 echoes the command, bytes 1-2 hold the temperature
    // × 16, and bytes 3-5 the phase time; program, step, phase and error code follow at bytes 6 to
    // 9.
    std::optional<Bytes> State() { return Ask(plant, 0x10, {0x10}, 10); }

    Plant plant{LineProtocol::Direct};
};

TEST_F(DirectControllerTest, IdentifyReplyIsTheReferenceFrame) {
    plant.SetIdentity(0x10, 0x01, 0x22);
    EXPECT_EQ(plant.Handle(Bytes{0x10, 0x01, 0x00, 0xF0, 0xFF}).bytes,
              (Bytes{0x90, 0x03, 0x00, 0x01, 0x22, 0x0B, 0xFF}));
}

TEST_F(DirectControllerTest, IdentifyDefaultsToType1Version23AndAnswersAtAddress1) {
    EXPECT_EQ(Ask(plant, 0x10, {0x00}, 3), (Bytes{0x00, 0x01, 0x23}));
    Plant other(LineProtocol::Direct);
    other.AddDirectController(0x01, 0x01, 0x30);
    const Plant::Reply reply = other.Handle(Bytes{0x01, 0x01, 0x00, 0x84, 0xFF});
    EXPECT_EQ(frame::CheckFrame(reply.bytes, 0x81, 3), frame::FrameCheck::Ok);
    EXPECT_EQ(reply.bytes[4], 0x30);
}

TEST_F(DirectControllerTest, StateReplyIsTheReferenceDecodingExample) {
    // Program 3, step 2 heating at 1 °C/s: 16 s after starting at 484 °C the furnace is at 500.0 °C.
    plant.SetProgram(0x10, 1, 3, {{400, 0, 10.0}, {600, 5, 60.0}});
    plant.SetTemperature(0x10, 1, 484.0);
    plant.Start(0x10, 1, 3, 2);
    plant.Advance(16s);
    // Step 2 heats at 60 °C/min, which is 1 °C/s, so 484 + 16 = 500 °C. 500 × 16 = 8000 = 0x1F40,
    // sent low byte first, and 16 s × 16 = 256 fills bytes 3-5 as 00 01 00.
    EXPECT_EQ(State(), (Bytes{0x10, 0x40, 0x1F, 0x00, 0x01, 0x00, 0x03, 0x02, 0x20, 0x00}));
    EXPECT_EQ(plant.Handle(Bytes{0x10, 0x01, 0x10, 0x64, 0xFF}).bytes.size(), 14u);
}

TEST_F(DirectControllerTest, StepsAreWrittenAndReadBackInLineUnits) {
    // Write step: 50 p s setpoint hold rate(tenths); reply 50 p s.
    const Bytes write = Join(Join(Join(Bytes{0x50, 0x01, 0x02}, U16(850)), U16(30)), U16(123));
    EXPECT_EQ(Ask(plant, 0x10, write, 3), (Bytes{0x50, 0x01, 0x02}));
    EXPECT_EQ(
        plant.Handle(Bytes{0x10, 0x03, 0x40, 0x01, 0x02, 0xD2, 0xFF}).bytes,
        frame::BuildFrame(0x90, Join(Join(Join(Bytes{0x40, 0x01, 0x02}, U16(850)), U16(30)), U16(123))));
}

TEST_F(DirectControllerTest, EmptyAndOutOfRangeStepsReadAsBlankRecords) {
    plant.SetProgram(0x10, 1, 16, {{100, 1, 1.0}});
    const Bytes blank{0x40, 0, 0, 0, 0, 0, 0, 0, 0};
    // Step 2 of program 16 was never set, and programs 17 and 0 are outside the accepted range.
    // Each reads as the command byte followed by eight zeros.
    EXPECT_EQ(Ask(plant, 0x10, {0x40, 16, 2}, 9), blank);
    EXPECT_EQ(Ask(plant, 0x10, {0x40, 17, 1}, 9), blank);
    EXPECT_EQ(Ask(plant, 0x10, {0x40, 0, 0}, 9), blank);
    // A rate of 1.0 reads back as 10 tenths.
    EXPECT_EQ(Ask(plant, 0x10, {0x40, 16, 1}, 9),
              Join(Join(Join(Bytes{0x40, 16, 1}, U16(100)), U16(1)), U16(10)));
    // A write out of range is acknowledged and changes nothing.
    EXPECT_EQ(Ask(plant, 0x10, Join(Bytes{0x50, 17, 1}, Bytes(6, 1)), 3), (Bytes{0x50, 17, 1}));
}

TEST_F(DirectControllerTest, StartAndStopAreAcknowledgedAndTakeEffect) {
    plant.SetProgram(0x10, 1, 2, {{300, 10, 5.0}});
    EXPECT_EQ(Ask(plant, 0x10, {0x30, 0x02, 0x01}, 3), (Bytes{0x30, 0x02, 0x01}));
    // After the start, bytes 8 and 6 of the state show phase 0x20 and program 2; the one-byte stop
    // command then returns the phase to 0x00.
    EXPECT_EQ((*State())[8], 0x20);
    EXPECT_EQ((*State())[6], 2);
    EXPECT_EQ(Ask(plant, 0x10, {0x20}, 1), (Bytes{0x20}));
    EXPECT_EQ((*State())[8], 0x00);
}

struct Sample {
    int minute;
    double temperature;
    int step;
    int phase;
};

std::ostream& operator<<(std::ostream& out, const Sample& s) {
    return out << "minute " << s.minute;
}

// Program 1: 20 -> 100 °C at 10 °C/min, hold 2 min; down to 50 °C at 5 °C/min, hold 1 min; then waiting.
TEST_F(DirectControllerTest, PreloadedProgramRunsThroughHeatingHoldCoolingToWaiting) {
    plant.SetProgram(0x10, 1, 1, {{100, 2, 10.0}, {50, 1, 5.0}});
    plant.Start(0x10, 1, 1, 1);
    // Heating 80 °C at 10 °C/min ends at minute 8 and the hold ends at 10, where step 2 begins.
    // Cooling 50 °C at 5 °C/min ends at 20, and the hold ends at 21.
    const Sample timeline[] = {
        {0, 20.0, 1, 0x20},  {1, 30.0, 1, 0x20},   {4, 60.0, 1, 0x20},  {8, 100.0, 1, 0x40},
        {9, 100.0, 1, 0x40}, {10, 100.0, 2, 0x30}, {11, 95.0, 2, 0x30}, {15, 75.0, 2, 0x30},
        {20, 50.0, 2, 0x40}, {21, 50.0, 2, 0x00},  {30, 50.0, 2, 0x00},
    };
    int now = 0;
    for (const Sample& expected : timeline) {
        plant.Advance(std::chrono::minutes(expected.minute - now));
        now = expected.minute;
        const auto state = State();
        ASSERT_TRUE(state) << expected;
        // The temperature is the little-endian word in bytes 1-2, counted in sixteenths of a
        // degree.
        EXPECT_EQ((*state)[1] | ((*state)[2] << 8), static_cast<int>(expected.temperature * 16)) << expected;
        EXPECT_EQ((*state)[6], 1) << expected;
        EXPECT_EQ((*state)[7], expected.step) << expected;
        EXPECT_EQ((*state)[8], expected.phase) << expected;
    }
}

TEST_F(DirectControllerTest, PhaseTimeCountsSixteenthsOfASecondSinceThePhaseBegan) {
    plant.SetProgram(0x10, 1, 1, {{30, 5, 10.0}});
    plant.Start(0x10, 1, 1, 1);
    plant.Advance(30s);
    auto state = *State();
    EXPECT_EQ(state[3] | (state[4] << 8) | (state[5] << 16), 30 * 16);
    plant.Advance(60s);  // heating ended at 60 s, hold for 30 s now
    state = *State();
    EXPECT_EQ(state[8], 0x40);
    // Heating 10 °C at 10 °C/min lasts 60 s, so 90 s in is 30 s into the hold. The counter
    // restarted at the phase change.
    EXPECT_EQ(state[3] | (state[4] << 8) | (state[5] << 16), 30 * 16);
}

TEST_F(DirectControllerTest, TemperatureBelowZeroReadsAsZeroInTheUnsignedWord) {
    plant.SetTemperature(0x10, 1, -5.0);
    const auto state = *State();
    // The word is unsigned, and -5 °C reads as 0.
    EXPECT_EQ(state[1], 0);
    EXPECT_EQ(state[2], 0);
}

TEST_F(DirectControllerTest, ErrorCodeStopsTheProgramAndBlocksStarts) {
    plant.SetProgram(0x10, 1, 1, {{500, 10, 10.0}});
    plant.Start(0x10, 1, 1, 1);
    plant.SetErrorCode(0x10, 1, 2);
    auto state = *State();
    EXPECT_EQ(state[8], 0x00);
    EXPECT_EQ(state[9], 2);
    // A start while the error code is set leaves the phase at waiting; once the code is cleared to
    // 0, the same start runs.
    Ask(plant, 0x10, {0x30, 0x01, 0x01}, 3);
    EXPECT_EQ((*State())[8], 0x00);
    plant.SetErrorCode(0x10, 1, 0);
    Ask(plant, 0x10, {0x30, 0x01, 0x01}, 3);
    state = *State();
    EXPECT_EQ(state[8], 0x20);
    EXPECT_EQ(state[9], 0);
}

}  // namespace
}  // namespace plantsim::test
