/*
 * Checks conversions between raw register values and the program's units: temperatures, phase
 * times, phase codes, step parameters and register text.
 */
#include "thermodesk/registers/RegisterValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace thermodesk::registers {
namespace {

TEST(DecodeTemperature, SixteenthsWhenUpperHalfIsZeroElseFloat) {
    struct Case {
        std::uint32_t word;
        float expected;
    };
    // When the upper half is zero, the low 16 bits are a signed count of sixteenths: 0xFF70 is
    // -144, which gives -9.0. Any other word is read as the bits of a float.
    const Case cases[] = {
        {0x0000FF70, -9.0f},
        {0x42C80000, 100.0f},
        {0x00000000, 0.0f},
        {0x00000001, 0.0625f},
        {0x00007FFF, 2047.9375f},
        {0x00008000, -2048.0f},
        {std::bit_cast<std::uint32_t>(-3.5f), -3.5f},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeTemperature(c.word), c.expected) << std::hex << c.word;
    EXPECT_TRUE(std::isnan(DecodeTemperature(0x7FC00000)));
}

TEST(StateValues, PhaseTimeProgramStepAndCodes) {
    // A minute is 960 sixteenths of a second, so 1.5 gives 1440. Non-finite and huge values give
    // 0.
    EXPECT_EQ(PhaseTimeFromMinutes(1.5f), 1440u);
    EXPECT_EQ(PhaseTimeFromMinutes(0.0f), 0u);
    // 17477 * 960 is 16777920, just over 0xFFFFFF, so only the low 24 bits remain.
    EXPECT_EQ(PhaseTimeFromMinutes(17477.0f), (17477u * 960u) & 0xFFFFFFu);  // kept to 24 bits
    EXPECT_EQ(PhaseTimeFromMinutes(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(PhaseTimeFromMinutes(std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(PhaseTimeFromMinutes(1e30f), 0u);

    const std::pair<std::uint16_t, std::uint8_t> phases[] = {{0, 0x00}, {1, 0x20}, {2, 0x30},     {3, 0x40},
                                                             {4, 0xFF}, {7, 0xFF}, {0xFFFF, 0xFF}};
    for (const auto& [code, phase] : phases) EXPECT_EQ(PhaseFromStateCode(code), phase) << code;

    // A zero register counts as number 1; otherwise only the low byte is used.
    EXPECT_EQ(RunningNumberFromRegister(0), 1);
    EXPECT_EQ(RunningNumberFromRegister(5), 5);
    EXPECT_EQ(RunningNumberFromRegister(0x0102), 0x02);
    EXPECT_EQ(LowByte(0x1234), 0x34);
}

TEST(StepValues, ReadScalingAndTheUnusedStep) {
    // Setup and hold are truncated, and speed is scaled by ten, so 12.34 gives 123. A setup that
    // truncates to -1 marks the unused step.
    EXPECT_EQ(StepFromRegisters(850.9f, 30.7f, 12.34f), (StepValues{850, 30, 123}));
    EXPECT_EQ(StepFromRegisters(100.0f, 0.0f, 0.05f), (StepValues{100, 0, 1}));
    EXPECT_EQ(StepFromRegisters(-1.0f, 5.0f, 5.0f), std::nullopt);
    EXPECT_EQ(StepFromRegisters(-1.9f, 5.0f, 5.0f), std::nullopt);  // truncated toward zero: still -1
    EXPECT_EQ(StepFromRegisters(-0.5f, 5.0f, 5.0f), (StepValues{0, 5, 50}));
    EXPECT_EQ(StepFromRegisters(std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f),
              (StepValues{0, 0, 0}));
}

TEST(StepValues, WriteValues) {
    EXPECT_EQ(SpeedRegisterValue(123), 12.3f);
    EXPECT_EQ(SpeedRegisterValue(0), 0.0f);
    EXPECT_EQ(SetupRegisterValue(0xFFFF), 65535.0f);  // taken as unsigned
    EXPECT_EQ(HoldRegisterValue(999), 999.0f);
}

TEST(RegisterText, UpToTheFirstZeroAtMost32Bytes) {
    const std::vector<std::uint8_t> withZero = {0xCD, 0xE0, 0xE3, 0xF0, 0xE5, 0xE2, 0, 'x', 'y'};
    EXPECT_EQ(DecodeRegisterText(withZero), "Нагрев");
    std::vector<std::uint8_t> full(40, 'A');
    EXPECT_EQ(DecodeRegisterText(full), std::string(32, 'A'));
    EXPECT_EQ(DecodeRegisterText({}), "");
}

}  // namespace
}  // namespace thermodesk::registers
