/*
 * Checks the step editor's input before storing it in a step's integer fields. It also moves a
 * step between its 8-byte form and one 64-bit word. Pack and Unpack go through ToBytes and
 * FromBytes, so both forms keep the same byte order.
 */
#include "thermodesk/model/StepRecord.h"

namespace thermodesk {

bool StepRecord::SetSetpoint(float x) {
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(x >= 0.0f && x <= 2000.0f)) return false;
    Setpoint = static_cast<std::uint16_t>(x);
    return true;
}

bool StepRecord::SetHold(float x) {
    if (!(x >= 0.0f && x <= 999.0f)) return false;
    Hold = static_cast<std::uint16_t>(x);
    return true;
}

bool StepRecord::SetRate(float x) {
    if (!(x >= 0.0f && x < 99.95f)) return false;
    // The value is stored in tenths, rounded. For example, 12.34 gives 123.9, which is stored as
    // 123. The bound below 99.95 keeps the stored value at 999 or less: 99.94 gives 999.9, stored
    // as 999.
    Rate = static_cast<std::uint16_t>(x * 10.0f + 0.5f);
    return true;
}

std::array<std::uint8_t, 8> StepRecord::ToBytes() const {
    return {Program,
            Step,
            static_cast<std::uint8_t>(Setpoint & 0xFF),
            static_cast<std::uint8_t>(Setpoint >> 8),
            static_cast<std::uint8_t>(Hold & 0xFF),
            static_cast<std::uint8_t>(Hold >> 8),
            static_cast<std::uint8_t>(Rate & 0xFF),
            static_cast<std::uint8_t>(Rate >> 8)};
}

StepRecord StepRecord::FromBytes(const std::uint8_t* b) {
    StepRecord r;
    r.Program = b[0];
    r.Step = b[1];
    r.Setpoint = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
    r.Hold = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
    r.Rate = static_cast<std::uint16_t>(b[6] | (b[7] << 8));
    return r;
}

std::uint64_t StepRecord::Pack() const {
    const auto bytes = ToBytes();
    std::uint64_t word = 0;
    // Walking from byte 7 down to byte 0 leaves byte 0 in the lowest eight bits of the word.
    for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[static_cast<std::size_t>(i)];
    return word;
}

StepRecord StepRecord::Unpack(std::uint64_t word) {
    std::array<std::uint8_t, 8> bytes{};
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(word & 0xFF);
        word >>= 8;
    }
    return FromBytes(bytes.data());
}

}  // namespace thermodesk
