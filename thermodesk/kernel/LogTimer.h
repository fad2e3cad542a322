#pragma once
// The protocol logging timer: once a second, on its own thread, every answering device of the kernel
// writes its protocol (CKernel::LogProtocols). A tick that comes late (a starved thread) is made up at
// once, so no second's row is lost. Both the headless mode and the windows run one.
// Threads: Start and Stop from the thread that owns the kernel; stop it (or let it go) before the kernel.

#include <chrono>

#include "common/time/PeriodicTimer.h"
#include "thermodesk/kernel/CKernel.h"

namespace thermodesk {

class LogTimer final {
  public:
    static constexpr std::chrono::milliseconds kPeriod{1000};

    explicit LogTimer(CKernel& kernel);
    LogTimer(const LogTimer&) = delete;
    LogTimer& operator=(const LogTimer&) = delete;

    void Start() { timer_.Start(); }
    // Waits for a tick in progress.
    void Stop() { timer_.Stop(); }
    bool Running() const { return timer_.Running(); }

  private:
    timekeeping::PeriodicTimer timer_;
};

}  // namespace thermodesk
