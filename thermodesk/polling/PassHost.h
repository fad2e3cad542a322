#pragma once
// What every driver's pass, serial or OPC, needs from its owner (the kernel), and what a pass reports.
// Threads: the polling thread.

#include <cstdint>
#include <memory>
#include <optional>

#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CSequence.h"

namespace thermodesk {

// The step rows of one program that the console shows for a device.
struct VisibleSteps {
    int program = 0;
    int firstStep = 0;
    int lastStep = -1;
};

// What a pass needs from its owner (the kernel). Called on the polling thread.
class PassHost {
  public:
    virtual ~PassHost() = default;
    virtual CSequence<std::shared_ptr<CDevice>>& Devices() = 0;
    // Credit given after each successful command (at least 1).
    virtual int Attempts() const = 0;
    // Validity of cached steps in seconds (at least 10).
    virtual int Validity() const = 0;
    // The steps the console shows for `device`, when it is the selected one.
    virtual std::optional<VisibleSteps> ShownSteps(const CDevice& device) const = 0;
    // The device just stopped answering and has been reset (state, protocol, queue, history).
    virtual void OnNoAnswer(CDevice& device) = 0;
    virtual std::uint32_t NowMs() const = 0;
    // Every exchange's outcome, for the link's health (LinkTally); a host may ignore it.
    virtual void CountExchange(bool /*success*/) {}
};

enum class PassOutcome {
    Exchanged,  // one command was carried out (successfully or not)
    Queued,     // routine commands were queued
    Idle,       // nothing to do: no device, or none enabled
    Finished,   // the driver cannot go on: the thread ends (the watchdog starts a new one)
};

}  // namespace thermodesk
