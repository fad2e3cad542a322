/*
 * Sits between the driver and the in-process plant. Write forwards each request unless a rule
 * loses it, and records the payloads of whole frames. For a request that has a rule, it consumes
 * the controller's reply and sets up a substitute. Read then serves only that substitute until
 * PurgeInput ends the tampering.
 */
#include "tests/thermodesk/link/RegisterTap.h"

#include <algorithm>
#include <bit>

#include "common/frame/LinkFrame.h"

namespace pass_testing {

serial::IoResult RegisterTap::Write(std::span<const std::uint8_t> bytes) {
    // A frame counts as whole when its length byte plus the frame overhead gives its size; the
    // payload's first two bytes are the access and register that key the rules.
    const bool whole = bytes.size() >= 4 && bytes.size() == bytes[1] + frame::kOverhead;
    const Bytes payload = whole ? Bytes(bytes.begin() + 2, bytes.begin() + 2 + bytes[1]) : Bytes{};
    const auto rule = payload.size() >= 2 ? rules_.find({payload[0], payload[1]}) : rules_.end();
    const bool lost = rule != rules_.end() && rule->second.kind == Kind::Lose;
    const serial::IoResult written =
        lost ? serial::IoResult{serial::IoStatus::Ok, bytes.size(), {}} : inner_.Write(bytes);
    if (whole) requests_.push_back(payload);
    if (rule == rules_.end()) return written;

    std::uint8_t reply[300];
    // The real reply is drained here, so it never reaches the driver.
    const serial::IoResult read = lost ? serial::IoResult{} : inner_.Read(reply);
    tampered_ = true;
    pending_.clear();
    const auto addressByte = static_cast<std::uint8_t>(bytes[0] | frame::kReplyBit);
    switch (rule->second.kind) {
        case Kind::Lose:
        // Nothing is left pending, so the driver's read times out with no bytes.
        case Kind::Withhold:
            break;
        case Kind::Replace: {
            Bytes answer{payload[0], payload[1]};
            answer.insert(answer.end(), rule->second.value.begin(), rule->second.value.end());
            pending_ = frame::BuildFrame(addressByte, answer);
            break;
        }
        // Keeps the reply between its two leading and two trailing bytes and raises the echoed
        // register by one, so the reply names another register; a reply too short for that leaves
        // nothing pending, as with Withhold.
        case Kind::SpoilEcho:
            if (read.count >= 2 + frame::kOverhead) {
                Bytes answer(reply + 2, reply + read.count - 2);
                answer[1] = static_cast<std::uint8_t>(answer[1] + 1);
                pending_ = frame::BuildFrame(addressByte, answer);
            }
            break;
    }
    return written;
}

serial::IoResult RegisterTap::Read(std::span<std::uint8_t> buffer) {
    if (!tampered_) return inner_.Read(buffer);
    const std::size_t count = std::min(buffer.size(), pending_.size());
    std::copy_n(pending_.begin(), count, buffer.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return {count == buffer.size() ? serial::IoStatus::Ok : serial::IoStatus::TimedOut, count, {}};
}

void RegisterTap::PurgeInput() {
    tampered_ = false;
    pending_.clear();
    inner_.PurgeInput();
}

Bytes U16Bytes(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

Bytes U32Bytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes FloatBytes(float value) {
    return U32Bytes(std::bit_cast<std::uint32_t>(value));
}

}  // namespace pass_testing
