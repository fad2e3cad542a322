#pragma once
// Commands for a controller, queued per device by the console and the routine polling and served one
// per pass by the polling thread. The codes also rank the queues: the device holding the highest code
// is served first.
// Threads: any thread appends; only the polling thread removes (served commands, reset at no answer).

#include <algorithm>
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
        CSequence<CCommand>::Append(CCommand{code, program, step});
    }
    using CSequence<CCommand>::Append;

    // The highest code in the queue, -1 when it is empty.
    int HighestCode() const {
        return ReadLocked([](const auto& items) {
            int highest = -1;
            for (const CCommand& command : items) highest = std::max(highest, static_cast<int>(command.Code));
            return highest;
        });
    }
};

}  // namespace thermodesk
