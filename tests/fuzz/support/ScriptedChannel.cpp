/*
 * Plays a serial line for fuzz targets: each Read and Write takes a control byte from the shared
 * FuzzInput to choose failure, a short read, a framed reply or raw bytes. Write stores the request
 * so Reply can address its frame with the request's first byte plus the reply bit, and can echo
 * payload bytes. Reads and writes fail until Open.
 */
#include "tests/fuzz/support/ScriptedChannel.h"

#include <algorithm>

#include "common/frame/LinkFrame.h"

namespace fuzzing {
namespace {

serial::IoResult Failure() {
    return {serial::IoStatus::Failed, 0, "Input/output error"};
}

}  // namespace

serial::IoResult ScriptedChannel::Open() {
    open_ = true;
    return {};
}

serial::IoResult ScriptedChannel::Read(std::span<std::uint8_t> buffer) {
    if (!open_) return Failure();
    if (input_.Empty()) return {serial::IoStatus::TimedOut, 0, {}};
    switch (input_.Byte()) {
        case 0:
            return Failure();
        case 1: {
            const auto bytes = input_.Bytes(input_.Below(static_cast<unsigned>(buffer.size())));
            std::copy(bytes.begin(), bytes.end(), buffer.begin());
            return {serial::IoStatus::TimedOut, bytes.size(), {}};
        }
        case 2:
            return Reply(buffer, false);
        case 3:
            return Reply(buffer, true);
        default: {
            const auto bytes = input_.Bytes(buffer.size());
            std::copy(bytes.begin(), bytes.end(), buffer.begin());
            // Ok only when the input had enough bytes to fill the buffer; otherwise the partial
            // read counts as a time-out.
            return {bytes.size() == buffer.size() ? serial::IoStatus::Ok : serial::IoStatus::TimedOut,
                    bytes.size(),
                    {}};
        }
    }
}

serial::IoResult ScriptedChannel::Reply(std::span<std::uint8_t> buffer, bool echo) {
    // Both need room for the frame overhead: the buffer to hold a reply frame, the request to
    // supply an address and payload.
    if (buffer.size() < frame::kOverhead || lastRequest_.size() < frame::kOverhead) {
        return {serial::IoStatus::TimedOut, 0, {}};
    }
    // The payload is sized so payload plus overhead matches the buffer's size.
    std::vector<std::uint8_t> payload(buffer.size() - frame::kOverhead);
    std::size_t echoed = 0;
    if (echo) {
        const std::size_t requestPayload = lastRequest_.size() - frame::kOverhead;
        // Echoes at most two bytes; for example, a payload of 3 and a request payload of 1 echo
        // one byte.
        echoed = std::min({std::size_t{2}, payload.size(), requestPayload});
        std::copy_n(lastRequest_.begin() + 2, echoed, payload.begin());
    }
    // If the input runs short, the vector's zeroed tail stays in the payload.
    const auto rest = input_.Bytes(payload.size() - echoed);
    std::copy(rest.begin(), rest.end(), payload.begin() + static_cast<std::ptrdiff_t>(echoed));
    const auto reply =
        frame::BuildFrame(static_cast<std::uint8_t>(lastRequest_[0] | frame::kReplyBit), payload);
    std::copy(reply.begin(), reply.end(), buffer.begin());
    ++wellFormed_;
    return {serial::IoStatus::Ok, reply.size(), {}};
}

serial::IoResult ScriptedChannel::Write(std::span<const std::uint8_t> bytes) {
    if (!open_) return Failure();
    lastRequest_.assign(bytes.begin(), bytes.end());
    // Once the input is used up, 0xFF selects the default branch, so the write is accepted whole.
    const std::uint8_t control = input_.Empty() ? 0xFF : input_.Byte();
    if (control == 0) return Failure();
    // An empty write cannot be one byte short, so control 1 accepts it whole.
    if (control == 1 && !bytes.empty()) return {serial::IoStatus::TimedOut, bytes.size() - 1, {}};
    return {serial::IoStatus::Ok, bytes.size(), {}};
}

}  // namespace fuzzing
