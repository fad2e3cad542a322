#pragma once
// The polling thread: sets the heartbeat and runs one driver pass after another until it is asked to
// stop; a pass with nothing to do is followed by a short pause instead of a busy loop. It holds the
// port lease for as long as it runs, so a replacement thread never uses the port before this one ends.
// Nothing thrown by a pass ends the thread.
// Threads: created, stopped and waited for by the thread that owns the kernel.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stop_token>
#include <thread>

#include "thermodesk/kernel/PortLease.h"
#include "thermodesk/polling/PassHost.h"

namespace thermodesk {

class CThread final {
  public:
    using Pass = std::function<PassOutcome(std::stop_token)>;

    CThread(Pass pass, std::atomic<bool>& heartbeat, PortLease& portLease,
            std::chrono::milliseconds idlePause);
    ~CThread();  // asks to stop and waits
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    void RequestStop() { thread_.request_stop(); }
    // True once the thread has ended (within `timeout`).
    bool WaitEnded(std::chrono::milliseconds timeout) const;

  private:
    void Execute(std::stop_token stop);

    Pass pass_;
    std::atomic<bool>& heartbeat_;
    PortLease& portLease_;
    const std::chrono::milliseconds idlePause_;
    std::promise<void> ended_;
    std::shared_future<void> endedFuture_;
    std::jthread thread_;  // last: started once everything above exists
};

}  // namespace thermodesk
