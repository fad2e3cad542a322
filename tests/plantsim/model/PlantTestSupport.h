#pragma once
// Frames in and payloads out, so that tests speak of what a PC sends and what a controller answers.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/frame/LinkFrame.h"
#include "plantsim/model/Plant.h"

namespace plantsim::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Request(std::uint8_t address, const Bytes& payload) {
    return frame::BuildFrame(address, payload);
}

// The reply payload when the plant answered with a frame of `n` payload bytes that passes the PC's checks.
inline std::optional<Bytes> Ask(Plant& plant, std::uint8_t address, const Bytes& payload, std::size_t n) {
    const Plant::Reply reply = plant.Handle(Request(address, payload));
    if (reply.late || frame::CheckFrame(reply.bytes, static_cast<std::uint8_t>(address | 0x80), n) !=
                          frame::FrameCheck::Ok) {
        return std::nullopt;
    }
    return Bytes(reply.bytes.begin() + 2, reply.bytes.begin() + 2 + static_cast<std::ptrdiff_t>(n));
}

inline Bytes U16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

inline Bytes U32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace plantsim::test
