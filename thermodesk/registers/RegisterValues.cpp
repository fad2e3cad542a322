/*
 * Converts raw register words and floats into the fixed-width fields of the device state and step
 * records, and step fields back into floats. Every float-to-integer path goes through
 * TruncatedBits, which keeps the conversion defined.
 */
#include "thermodesk/registers/RegisterValues.h"

#include <bit>
#include <cmath>
#include <string_view>

#include "common/text/Cp1251.h"
#include "thermodesk/registers/RegisterMap.h"
#include "thermodesk/state/CState.h"

namespace thermodesk::registers {
namespace {

// trunc(value) reduced modulo 2^bits, as a store of the integer part into a narrower field does;
// values whose integer part does not fit 64 bits (and NaN) give 0 instead of undefined behaviour.
std::uint32_t TruncatedBits(double value, unsigned bits) {
    // Just under 2^63, so every value that passes converts to int64 without overflow.
    constexpr double kLimit = 9.2e18;
    if (!std::isfinite(value) || std::fabs(value) >= kLimit) return 0;
    const auto whole = static_cast<std::int64_t>(std::trunc(value));
    // A negative integer part wraps as a narrower store would: −1 with 16 bits gives 0xFFFF. bits
    // must stay below 64 for the shift.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole) & ((std::uint64_t{1} << bits) - 1));
}

std::uint16_t TruncatedWord(double value) {
    return static_cast<std::uint16_t>(TruncatedBits(value, 16));
}

}  // namespace

float DecodeTemperature(std::uint32_t word) {
    // For example, 0x00000190 is 400, which gives 25.0 °C; 0x0000FFF0 is −16 as int16, which gives
    // −1.0 °C.
    if ((word >> 16) == 0) return static_cast<float>(static_cast<std::int16_t>(word & 0xFFFFu)) * 0.0625f;
    return std::bit_cast<float>(word);
}

std::uint8_t PhaseFromStateCode(std::uint16_t stateCode) {
    switch (stateCode) {
        case 0:
            return kPhaseWaiting;
        case 1:
            return kPhaseHeating;
        case 2:
            return kPhaseCooling;
        case 3:
            return kPhaseHold;
        default:
            return 0xFF;
    }
}

std::uint32_t PhaseTimeFromMinutes(float minutes) {
    // One minute is 60 s × 16 = 960 sixteenths.
    return TruncatedBits(double{minutes} * 16.0 * 60.0, 24);
}

std::uint8_t RunningNumberFromRegister(std::uint16_t value) {
    return LowByte(value == 0 ? 1 : value);
}

std::uint8_t LowByte(std::uint16_t value) {
    return static_cast<std::uint8_t>(value & 0xFFu);
}

std::optional<StepValues> StepFromRegisters(float setup, float holdTime, float speed) {
    constexpr std::uint16_t kUnusedStep = 0xFFFF;
    const std::uint16_t setpoint = TruncatedWord(setup);
    // A set point of −1.0 truncates to 0xFFFF and marks a missing step; 65535.0 does the same.
    if (setpoint == kUnusedStep) return std::nullopt;
    // Adding 0.5 before truncation rounds the rate to the nearest tenth: 2.54 becomes 25.9, which
    // is stored as 25.
    return StepValues{setpoint, TruncatedWord(holdTime), TruncatedWord(double{speed} * 10.0 + 0.5)};
}

float SetupRegisterValue(std::uint16_t setpoint) {
    return static_cast<float>(setpoint);
}

float HoldRegisterValue(std::uint16_t hold) {
    return static_cast<float>(hold);
}

float SpeedRegisterValue(std::uint16_t rateTenths) {
    return static_cast<float>(rateTenths * 0.1);
}

std::string DecodeRegisterText(std::span<const std::uint8_t> bytes) {
    // At most 32 bytes are read even from a longer span, and the text ends at the first zero byte.
    const std::size_t limit = bytes.size() < kTextRegisterBytes ? bytes.size() : kTextRegisterBytes;
    std::size_t length = 0;
    while (length < limit && bytes[length] != 0) ++length;
    return text::Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), length));
}

}  // namespace thermodesk::registers
