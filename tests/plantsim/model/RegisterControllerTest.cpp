/*
 * Drives a register controller at 0x20, with 2 zones and 3 sections, only through framed requests,
 * as a PC would. A read {0x10, reg} is answered with its echo followed by the value in
 * little-endian order, and a write {0x20, reg, value} is answered with the bare echo. The helpers
 * turn these replies into numbers, floats and text, so each test states registers and values only.
 * Every refusal shows up as no reply at all, never as an error frame.
 */
#include <gtest/gtest.h>

#include <bit>

#include "common/text/Cp1251.h"
#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

using namespace std::chrono_literals;

class RegisterControllerTest : public ::testing::Test {
  protected:
    // The plant member is initialised before this body runs, so the controller can be added here.
    // Registers 0x20 and 0x21 read back 10 and 12.
    RegisterControllerTest() { plant.AddRegisterController(0x20, 2, 3, 10, 12); }

    std::optional<Bytes> Read(std::uint8_t reg, std::size_t width) {
        // The two extra bytes are the echoed command and register number that come before the
        // value.
        return Ask(plant, 0x20, {0x10, reg}, 2 + width);
    }
    // Gives nothing unless the echo matches, then assembles the value low byte first, for example
    // 70 FF 00 00 into 0x0000FF70.
    std::optional<std::uint32_t> Value(std::uint8_t reg, std::size_t width) {
        const auto reply = Read(reg, width);
        if (!reply || (*reply)[0] != 0x10 || (*reply)[1] != reg) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= static_cast<std::uint32_t>((*reply)[2 + i]) << (8 * i);
        return value;
    }
    std::optional<std::uint32_t> U16Register(std::uint8_t reg) { return Value(reg, 2); }
    std::optional<float> FloatRegister(std::uint8_t reg) {
        const auto word = Value(reg, 4);
        // Reinterprets the 32-bit word as an IEEE float, so 0x42C80000 reads as 100.0.
        return word ? std::optional<float>(std::bit_cast<float>(*word)) : std::nullopt;
    }
    std::optional<std::string> TextRegister(std::uint8_t reg) {
        const auto reply = Read(reg, 32);
        if (!reply) return std::nullopt;
        const std::string bytes(reply->begin() + 2, reply->end());
        // Text fields are 32 bytes long; the text ends at the first NUL, or runs to the field's
        // end when there is none, and is converted from CP1251.
        return text::Cp1251ToUtf8(bytes.substr(0, bytes.find('\0')));
    }
    bool WriteU16(std::uint8_t reg, std::uint16_t value) {
        // Counts as a success only when the reply is exactly the echo; silence or any other
        // payload is a refusal.
        return Ask(plant, 0x20, Join({0x20, reg}, U16(value)), 2) == Bytes{0x20, reg};
    }
    bool WriteFloat(std::uint8_t reg, float value) {
        return Ask(plant, 0x20, Join({0x20, reg}, U32(std::bit_cast<std::uint32_t>(value))), 2) ==
               Bytes{0x20, reg};
    }

    Plant plant{LineProtocol::Register};
};

TEST_F(RegisterControllerTest, IdentifiesAsType10Version20) {
    EXPECT_EQ(Ask(plant, 0x20, {0x00}, 3), (Bytes{0x00, 0x10, 0x20}));
}

TEST_F(RegisterControllerTest, TemperatureWordsUseTheReferenceEncodings) {
    // Mixed encoding: a zone's word is raw 1/16 °C, a section's a float.
    plant.SetTemperature(0x20, 1, -9.0);
    // -9 °C is -144 sixteenths, 0xFF70 as a 16-bit word, and the upper two bytes stay zero.
    EXPECT_EQ(Value(0x81, 4), 0x0000FF70u);
    plant.SetTemperature(0x20, 1, 98.5);  // section 1 runs 1.5 °C above its zone
    EXPECT_EQ(Value(0xA1, 4), 0x42C80000u);
    // Float makes the zone word a float as well; Raw below turns the section word into sixteenths,
    // 101.5 × 16 = 1624.
    plant.SetTemperatureEncoding(0x20, TemperatureEncoding::Float);
    plant.SetTemperature(0x20, 1, 100.0);
    EXPECT_EQ(Value(0x81, 4), 0x42C80000u);
    plant.SetTemperatureEncoding(0x20, TemperatureEncoding::Raw);
    EXPECT_EQ(Value(0xA1, 4), static_cast<std::uint32_t>(101.5 * 16));
}

// Zones sit 8 registers apart (0x81, 0x89) and sections too (0xA1, 0xA9, 0xB1), so zone 3 at 0x91
// and section 4 at 0xB9 are absent.
TEST_F(RegisterControllerTest, ZoneAndSectionRegistersExistForConfiguredOnesOnly) {
    for (std::uint8_t reg : {0x81, 0x82, 0x89, 0x8A, 0xA1, 0xA2, 0xA9, 0xAA, 0xB1, 0xB2}) {
        EXPECT_TRUE(Value(reg, 4)) << std::hex << int(reg);
    }
    for (std::uint8_t reg : {0x91, 0x92, 0x99, 0x9A, 0xB9, 0xBA, 0xD9, 0xDA, 0x01, 0x7F, 0xFF}) {
        EXPECT_FALSE(Read(reg, 4)) << std::hex << int(reg);
        // An absent register gets no bytes back at all, not a refusal frame.
        EXPECT_EQ(plant.Handle(Request(0x20, {0x10, reg})).bytes.size(), 0u) << std::hex << int(reg);
    }
}

TEST_F(RegisterControllerTest, RegistersHaveTheirWidths) {
    EXPECT_TRUE(U16Register(0x20));
    EXPECT_TRUE(FloatRegister(0x15));
    EXPECT_TRUE(Value(0x13, 4));
    EXPECT_TRUE(TextRegister(0x1E));
    EXPECT_EQ(U16Register(0x20), 10u);
    EXPECT_EQ(U16Register(0x21), 12u);
}

TEST_F(RegisterControllerTest, ZoneSelectionPicksWhoseValuesTheRunRegistersShow) {
    plant.SetProgram(0x20, 2, 1, {{500, 10, 10.0}});
    plant.Start(0x20, 2, 1, 1);
    // The run registers show the selected zone, which starts as zone 1 and is idle; once zone 2 is
    // selected they show its heating. Zones outside 1..2 are refused, and the selection stays as
    // it was.
    EXPECT_EQ(U16Register(0x1C), 0u);
    EXPECT_TRUE(WriteU16(0x11, 2));
    EXPECT_EQ(U16Register(0x11), 2u);
    EXPECT_EQ(U16Register(0x1C), 1u);
    EXPECT_FALSE(WriteU16(0x11, 3));
    EXPECT_FALSE(WriteU16(0x11, 0));
    EXPECT_EQ(U16Register(0x11), 2u);
}

TEST_F(RegisterControllerTest, StartAndStopThroughRunRegisters) {
    plant.SetProgram(0x20, 1, 4, {{100, 1, 10.0}, {300, 1, 10.0}});
    EXPECT_TRUE(WriteU16(0x22, 4));
    EXPECT_TRUE(WriteU16(0x23, 2));
    EXPECT_TRUE(WriteU16(0x1C, 1));
    EXPECT_EQ(U16Register(0x1C), 1u);
    EXPECT_EQ(U16Register(0x22), 4u);
    EXPECT_EQ(U16Register(0x23), 2u);
    EXPECT_EQ(TextRegister(0x1E), "Нагрев");
    // 300 × 16 is the second step's target, so the run started at the step written to 0x23.
    EXPECT_EQ(Value(0x82, 4), 300u * 16);  // the zone's current set point
    EXPECT_TRUE(WriteU16(0x1C, 0));
    EXPECT_EQ(U16Register(0x1C), 0u);
    EXPECT_EQ(TextRegister(0x1E), "Ожидание");
    EXPECT_FALSE(WriteU16(0x1C, 7));
}

TEST_F(RegisterControllerTest, StateCodesStateTimeAndTextsFollowTheRun) {
    plant.SetProgram(0x20, 1, 1, {{50, 2, 10.0}, {20, 0, 10.0}});
    plant.Start(0x20, 1, 1, 1);
    plant.Advance(90s);
    EXPECT_EQ(U16Register(0x1C), 1u);
    // State time counts minutes in the current state: 90 s reads 1.5.
    EXPECT_EQ(FloatRegister(0x15), 1.5F);
    plant.Advance(2min);  // reached 50 °C after 3 min, holding for 30 s
    // At 10 °C per minute, the 3 minutes in the comment cover 30 °C; after a 2-minute hold the
    // zone cools, and 30 °C down at the same rate ends the run before 8.5 minutes.
    EXPECT_EQ(U16Register(0x1C), 3u);
    EXPECT_EQ(TextRegister(0x1E), "Выдержка");
    EXPECT_EQ(FloatRegister(0x15), 0.5F);
    plant.Advance(2min);
    EXPECT_EQ(U16Register(0x1C), 2u);
    EXPECT_EQ(TextRegister(0x1E), "Охлаждение");
    EXPECT_EQ(U16Register(0x23), 2u);
    plant.Advance(3min);
    EXPECT_EQ(U16Register(0x1C), 0u);
}

TEST_F(RegisterControllerTest, ErrorCodeShowsInCodeStateAndAlertTexts) {
    EXPECT_EQ(TextRegister(0x1F), "");
    plant.SetErrorCode(0x20, 1, 2);
    EXPECT_EQ(U16Register(0x1D), 2u);
    EXPECT_EQ(TextRegister(0x1E), "Авария");
    EXPECT_EQ(TextRegister(0x1F), "Открыта дверь");
    plant.SetErrorCode(0x20, 1, 77);
    // A code without its own text is shown in a general alarm text carrying the number.
    EXPECT_EQ(TextRegister(0x1F), "Авария, код 77");
}

TEST_F(RegisterControllerTest, TextsTravelAsCp1251PaddedTo32Bytes) {
    const auto reply = *Read(0x1E, 32);
    const Bytes expected = {0x10, 0x1E, 0xCE, 0xE6, 0xE8, 0xE4, 0xE0, 0xED, 0xE8, 0xE5};  // "Ожидание"
    // Echo bytes first, then 8 CP1251 bytes, then zeros up to the 34-byte payload.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reply.begin()));
    EXPECT_TRUE(std::all_of(reply.begin() + 10, reply.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(RegisterControllerTest, ProgramAccessReadsAndWritesStepsWithUnusedAsMinusOne) {
    plant.SetProgram(0x20, 1, 3, {{850, 30, 12.5}});
    // 0x52 selects the program and 0x53 the step; 0x56 to 0x58 hold that step's three values.
    EXPECT_TRUE(WriteU16(0x52, 3));
    EXPECT_TRUE(WriteU16(0x53, 1));
    EXPECT_EQ(FloatRegister(0x56), 850.0F);
    EXPECT_EQ(FloatRegister(0x57), 30.0F);
    EXPECT_EQ(FloatRegister(0x58), 12.5F);
    EXPECT_TRUE(WriteU16(0x53, 2));
    // The bit pattern is checked so that the unused mark is exactly -1.0.
    EXPECT_EQ(Value(0x56, 4), 0xBF800000u);  // -1.0
    EXPECT_EQ(FloatRegister(0x57), 0.0F);
    EXPECT_TRUE(WriteFloat(0x56, 400.0F));
    EXPECT_TRUE(WriteFloat(0x57, 15.0F));
    EXPECT_TRUE(WriteFloat(0x58, 12.3F));
    EXPECT_EQ(FloatRegister(0x56), 400.0F);
    // 12.3F reads back bit for bit, so step values are kept as the floats written.
    EXPECT_EQ(FloatRegister(0x58), 12.3F);
    EXPECT_TRUE(WriteFloat(0x56, -1.0F));
    EXPECT_EQ(FloatRegister(0x56), -1.0F);
    // Out-of-range selections read as unused steps.
    EXPECT_TRUE(WriteU16(0x52, 200));
    EXPECT_EQ(FloatRegister(0x56), -1.0F);
}

TEST_F(RegisterControllerTest, WritesWithTheWrongWidthOrToReadOnlyRegistersGetNoReply) {
    // Each case here must meet silence, not a reply of any kind.
    EXPECT_FALSE(Ask(plant, 0x20, {0x20, 0x56, 0x00, 0x00}, 2));              // float register, 16-bit value
    EXPECT_FALSE(Ask(plant, 0x20, Join({0x20, 0x22}, U32(1)), 2));            // 16-bit register, 32-bit value
    EXPECT_FALSE(WriteU16(0x1D, 0));                                          // error code is read-only
    EXPECT_FALSE(WriteFloat(0x56, std::numeric_limits<float>::quiet_NaN()));  // never a NaN set point
    EXPECT_FALSE(Ask(plant, 0x20, {0x10}, 2));                                // read without register
    EXPECT_FALSE(Ask(plant, 0x20, {0x30, 0x01, 0x01}, 3));                    // direct commands are unknown
}

TEST_F(RegisterControllerTest, OwnerTagIsReadWrite) {
    EXPECT_EQ(U16Register(0x00), 0u);
    EXPECT_TRUE(WriteU16(0x00, 4711));
    EXPECT_EQ(U16Register(0x00), 4711u);
}

}  // namespace
}  // namespace plantsim::test
