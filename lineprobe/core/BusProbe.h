#pragma once
// The search of the bus and the answer test, as plain functions that block until done. They run on one
// thread, which owns the channel for the whole run; the listener is called on that same thread. A stop
// request is honoured between exchanges, so a run ends within one exchange (at most the port's write
// and read time-outs) of it.

#include <bitset>
#include <cstdint>
#include <stop_token>
#include <string>

#include "common/frame/SerialChannel.h"
#include "lineprobe/core/IdentifyExchange.h"

namespace lineprobe {

inline constexpr int kAddressCount = 128;
inline constexpr int kSearchTries = 2;
inline constexpr int kTestExchanges = 100;

using FoundSet = std::bitset<kAddressCount>;

class ProbeListener {
  public:
    virtual ~ProbeListener() = default;
    virtual void OnProgress(int position, int maximum) = 0;
    // One line for the result list, in order.
    virtual void OnLine(const std::string& line) = 0;
};

enum class RunEnd { Completed, Cancelled, PortFault };

struct RunOutcome {
    RunEnd end = RunEnd::Completed;
    std::string portError;  // the system's message for PortFault
    FoundSet found;         // the search: the addresses that answered, as far as it got
};

// Every address 0x00..0x7F, two tries each; "Найдено" lines; progress 0..128.
RunOutcome SearchBus(serial::SerialChannel& channel, std::stop_token stop, ProbeListener& listener);

// 100 identify exchanges per found address; a "Проверка" line per address, then the statistics of every
// address completed; progress 0..100 per address. An address cut short by a stop or a port fault gets no
// line. A run that did not complete ends with a line saying why.
RunOutcome TestFound(serial::SerialChannel& channel, const FoundSet& found, std::stop_token stop,
                     ProbeListener& listener, const ReplyClock& clock);

}  // namespace lineprobe
