#pragma once
// Commands for a controller, queued per device by the console and the routine polling and served one
// per pass by the polling thread. The codes also rank the queues: the device holding the highest code
// is served first.
// Threads: any thread appends; only the polling thread removes (served commands, reset at no answer).

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "thermodesk/model/CSequence.h"

namespace thermodesk {

enum CommandCode : std::uint8_t {
    kIdentify = 0,
    kReadState = 1,
    kReadStep = 2,
    kWriteStep = 3,
    kStart = 4,
    kStop = 5,
    kReadStateAfterStartStop = 6,
};

struct CCommand {
    std::uint8_t Code = 0;
    std::uint8_t Program = 0;
    std::uint8_t Step = 0;

    friend bool operator==(const CCommand&, const CCommand&) = default;
};

class CCommandQueue final : public CSequence<CCommand> {
  public:
    void Append(std::uint8_t code, std::uint8_t program, std::uint8_t step) {
        Append(CCommand{code, program, step});
    }
    void Append(CCommand command) {
        WriteLocked([&](auto& items) {
            items.push_back(command);
            Track(items);
        });
    }
    // 0 <= i < Count(); any other index changes nothing.
    void Remove(int i) {
        WriteLocked([&](auto& items) {
            if (i < 0 || static_cast<std::size_t>(i) >= items.size()) return;
            items.erase(items.begin() + i);
            Track(items);
        });
    }
    void Clear() {
        WriteLocked([&](auto& items) {
            items.clear();
            Track(items);
        });
    }

    // The highest code in the queue, -1 when it is empty. Without a lock: the polling thread asks every
    // queue of the line before each exchange.
    int HighestCode() const { return highest_.load(std::memory_order_acquire); }

  private:
    // Changes that would bypass the highest code are not offered.
    using CSequence<CCommand>::Insert;
    using CSequence<CCommand>::RemoveValue;

    void Track(const std::deque<CCommand>& items) {
        int highest = -1;
        for (const CCommand& command : items) highest = std::max(highest, static_cast<int>(command.Code));
        highest_.store(highest, std::memory_order_release);
    }

    std::atomic<int> highest_{-1};
};

}  // namespace thermodesk
