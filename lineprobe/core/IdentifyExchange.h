#pragma once
// One identify request (payload 0x00) and its 3-byte reply, LineProbe's only exchange on the line, sorted
// into what the test counts. Runs on whichever thread owns the channel at the moment.

#include <chrono>
#include <cstdint>
#include <string>

#include "common/frame/SerialChannel.h"

namespace lineprobe {

// The time base of reply times; tests drive their own.
class ReplyClock {
  public:
    virtual ~ReplyClock() = default;
    virtual std::chrono::steady_clock::time_point Now() const = 0;
};

const ReplyClock& SystemReplyClock();

enum class ExchangeKind { Good, TimedOut, Rejected, PortFault };

struct ExchangeReport {
    ExchangeKind kind = ExchangeKind::Good;
    std::chrono::microseconds replyTime{0};  // set for Good
    std::string portError;                   // set for PortFault: the system's message
};

// LineProbe's frame variant: no pause after the purge, no health flags, no logging; a port fault ends
// the exchange and comes back with the system's message.
ExchangeReport Identify(serial::SerialChannel& channel, std::uint8_t address, const ReplyClock& clock);

}  // namespace lineprobe
