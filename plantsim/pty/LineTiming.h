#pragma once
// When a reply goes out on the simulated line. Thread-safe (plain values).

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace plantsim {

struct LineTiming {
    std::uint32_t baud = 0;  // 0: no line emulation, replies go out at once
    std::chrono::microseconds turnaround{0};
    std::chrono::milliseconds late{1000};  // the "late" fault: well beyond any read time-out

    // Time from a complete request to its complete reply: both frames on the wire at 10 bits a byte
    // (start, 8 data, stop), plus the controller's turnaround.
    std::chrono::microseconds ReplyDelay(std::size_t requestBytes, std::size_t replyBytes,
                                         bool lateReply) const {
        std::chrono::microseconds delay = turnaround;
        if (baud > 0) {
            const auto bits = static_cast<std::uint64_t>(requestBytes + replyBytes) * 10U;
            delay += std::chrono::microseconds(bits * 1000000U / baud);
        }
        if (lateReply) delay += late;
        return delay;
    }
};

}  // namespace plantsim
