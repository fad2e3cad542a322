#pragma once
// The serial frame every program of the suite speaks: address, payload length, payload, CRC-8, 0xFF.
// Replies carry the address with bit 7 set. Frames are recognised by length alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace frame {

inline constexpr std::size_t kOverhead = 4;
inline constexpr std::size_t kMaxPayload = 255;
inline constexpr std::uint8_t kEndMark = 0xFF;
inline constexpr std::uint8_t kReplyBit = 0x80;

// Reflected CRC-8, polynomial 0xAB (0xD5 normal), initial 0xFF, no final XOR. Thread-safe, table-driven.
std::uint8_t FrameCrc8(const std::uint8_t* data, std::size_t count);
inline std::uint8_t FrameCrc8(std::span<const std::uint8_t> bytes) {
    return FrameCrc8(bytes.data(), bytes.size());
}

// Wraps the n payload bytes at the start of `buffer` into a frame in place; the buffer must hold n + 4
// bytes and n must not exceed 255. Returns the frame length, 0 when the buffer is too small.
std::size_t WrapInPlace(std::span<std::uint8_t> buffer, std::uint8_t addressByte, std::size_t n);

// A frame as a new vector (simulators and tests).
std::vector<std::uint8_t> BuildFrame(std::uint8_t addressByte, std::span<const std::uint8_t> payload);

enum class FrameCheck { Ok, WrongCount, WrongLength, WrongAddress, WrongEndMark, WrongChecksum };

// The receiver's checks, in their fixed order: count == n + 4, length byte, address byte, end mark, CRC.
FrameCheck CheckFrame(std::span<const std::uint8_t> received, std::uint8_t expectedAddressByte,
                      std::size_t n);

}  // namespace frame
