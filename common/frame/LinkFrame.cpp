/*
 * Builds and checks the suite's serial frames. A 256-entry CRC table computed at compile time
 * drives FrameCrc8. WrapInPlace moves a payload two bytes right within its own buffer and adds the
 * address, the length, the CRC and the end mark; BuildFrame does the same on a new vector.
 * CheckFrame tests a received frame in a fixed order that ends with the CRC.
 */
#include "common/frame/LinkFrame.h"

#include <array>

namespace frame {
namespace {

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        // This is reflected bitwise division: each of the eight steps shifts right and XORs in the
        // polynomial when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) r = (r & 1U) ? (r >> 1) ^ 0xABU : r >> 1;
        table[i] = static_cast<std::uint8_t>(r);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0xF7 && kTable[2] == 0xB9 && kTable[4] == 0x25 && kTable[8] == 0x4A);
static_assert(kTable[16] == 0x94 && kTable[32] == 0x7F && kTable[64] == 0xFE && kTable[128] == 0xAB);

}  // namespace

std::uint8_t FrameCrc8(const std::uint8_t* data, std::size_t count) {
    std::uint8_t r = 0xFF;
    // Each byte is folded in by a single table lookup on the running remainder XOR that byte.
    for (std::size_t i = 0; i < count; ++i) r = kTable[r ^ data[i]];
    return r;
}

std::size_t WrapInPlace(std::span<std::uint8_t> buffer, std::uint8_t addressByte, std::size_t n) {
    if (n > kMaxPayload || buffer.size() < n + kOverhead) return 0;
    // The copy runs from the end backwards, so moving the overlapping payload by two never
    // overwrites a byte that is still to be copied.
    for (std::size_t i = n; i > 0; --i) buffer[i + 1] = buffer[i - 1];
    buffer[0] = addressByte;
    buffer[1] = static_cast<std::uint8_t>(n);
    // The CRC covers the address, the length byte and the payload, but not the end mark.
    buffer[n + 2] = FrameCrc8(buffer.data(), n + 2);
    buffer[n + 3] = kEndMark;
    return n + kOverhead;
}

std::vector<std::uint8_t> BuildFrame(std::uint8_t addressByte, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    bytes.resize(payload.size() + kOverhead);
    if (WrapInPlace(bytes, addressByte, payload.size()) == 0) return {};
    return bytes;
}

FrameCheck CheckFrame(std::span<const std::uint8_t> received, std::uint8_t expectedAddressByte,
                      std::size_t n) {
    if (received.size() != n + kOverhead) return FrameCheck::WrongCount;
    if (received[1] != n) return FrameCheck::WrongLength;
    if (received[0] != expectedAddressByte) return FrameCheck::WrongAddress;
    if (received[n + 3] != kEndMark) return FrameCheck::WrongEndMark;
    // The CRC run over the payload together with its stored CRC byte comes to 0 for an intact
    // frame, since no final XOR is applied.
    if (FrameCrc8(received.data(), n + 3) != 0) return FrameCheck::WrongChecksum;
    return FrameCheck::Ok;
}

}  // namespace frame
