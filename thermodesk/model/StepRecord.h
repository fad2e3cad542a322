#pragma once
// One program step as the controller holds it: 8 bytes, little-endian, carried unchanged on the line.

#include <array>
#include <cstdint>

namespace thermodesk {

struct StepRecord {
    std::uint8_t Program = 0;
    std::uint8_t Step = 0;       // 0: the record was never filled
    std::uint16_t Setpoint = 0;  // °C
    std::uint16_t Hold = 0;      // in the device's hold unit
    std::uint16_t Rate = 0;      // tenths of the device's rate unit

    // The step editor's setters; a value outside the accepted range is ignored (false).
    bool SetSetpoint(float x);  // 0 <= x <= 2000, integer part
    bool SetHold(float x);      // 0 <= x <= 999, integer part
    bool SetRate(float x);      // 0 <= x < 99.95, stored as integer part of x * 10 + 0.5

    // No step of a program: never filled, or the all-zero record a controller gives past its last step.
    bool Empty() const { return Step == 0 || (Setpoint == 0 && Hold == 0 && Rate == 0); }

    std::array<std::uint8_t, 8> ToBytes() const;
    static StepRecord FromBytes(const std::uint8_t* bytes);

    // The same 8 bytes as one word (byte 0 lowest), the form kept in the program cache.
    std::uint64_t Pack() const;
    static StepRecord Unpack(std::uint64_t word);

    friend bool operator==(const StepRecord&, const StepRecord&) = default;
};

}  // namespace thermodesk
