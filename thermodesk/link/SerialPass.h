#pragma once
// One pass of a serial driver, the same for every serial protocol: repair a failed port, choose the
// device whose queue holds the highest command code (ties: the device at index 0, else the highest
// index), let the protocol's carrier serve the head of that queue and apply the link-credit rule; when
// every queue is empty, queue the routine polling commands instead.
// Threads: Run on the polling thread only (one thread at a time); the statistics from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include "thermodesk/link/CComm.h"
#include "thermodesk/link/CommandCarrier.h"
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
};

enum class PassOutcome {
    Exchanged,  // one command was carried out (successfully or not)
    Queued,     // routine commands were queued
    Idle,       // nothing to do: no device, or none enabled
    Finished,   // the driver cannot go on: the thread ends (the watchdog starts a new one)
};

class SerialPass final {
public:
    SerialPass(CComm& port, CommandCarrier& carrier, PassHost& host);
    SerialPass(const SerialPass&) = delete;
    SerialPass& operator=(const SerialPass&) = delete;

    PassOutcome Run(std::stop_token stop);

    std::uint64_t Exchanges() const { return exchanges_.load(); }
    std::uint64_t FailedExchanges() const { return failures_.load(); }

private:
    void ZeroAllCredits();
    bool QueueRoutine();

    CComm& port_;
    CommandCarrier& carrier_;
    PassHost& host_;
    std::atomic<std::uint64_t> exchanges_{0};
    std::atomic<std::uint64_t> failures_{0};
};

}  // namespace thermodesk
