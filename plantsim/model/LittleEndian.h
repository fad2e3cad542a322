/*
 * Writers append the low byte first and readers assemble the bytes in the same order. Floats
 * travel as their IEEE bit pattern through bit_cast, so 1.0f goes out as 00 00 80 3F.
 */
#pragma once
// Numbers on the line are little-endian. Thread-safe (pure functions).

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace plantsim::le {

inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

inline void PutFloat(std::vector<std::uint8_t>& out, float value) {
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}

// `bytes` must hold at least 2 (U16) or 4 (U32, Float) bytes.
inline std::uint16_t GetU16(std::span<const std::uint8_t> bytes) {
    // The bytes are promoted to int, so the shift cannot lose the high byte. {0x34, 0x12} gives
    // 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t GetU32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline float GetFloat(std::span<const std::uint8_t> bytes) {
    return std::bit_cast<float>(GetU32(bytes));
}

}  // namespace plantsim::le
