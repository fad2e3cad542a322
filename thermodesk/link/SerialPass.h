#pragma once
// One pass of a serial driver, the same for every serial protocol: repair a failed port, choose the
// device whose queue holds the highest command code (ties: the device at index 0, else the highest
// index), let the protocol's carrier serve the head of that queue and apply the link-credit rule; when
// every queue is empty, queue the routine polling commands instead.
// Threads: Run on the polling thread only (one thread at a time); the statistics from any thread.

#include <atomic>
#include <cstdint>
#include <stop_token>

#include "thermodesk/link/CComm.h"
#include "thermodesk/polling/CommandCarrier.h"
#include "thermodesk/polling/PassHost.h"

namespace thermodesk {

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
