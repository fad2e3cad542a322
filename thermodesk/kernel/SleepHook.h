#pragma once
// What the protocols do when the computer sleeps. Before a suspend the logging timer stops (its state
// remembered) and every open protocol ends with the sleep marker; after resuming the timer runs again
// if it ran before, and a device still running a program starts a new protocol at the next tick.
// The operating system's notice reaches it through the program's own watcher (logind on Linux).
// Threads: the thread that owns the kernel.

#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/LogTimer.h"

namespace thermodesk {

class SleepHook final {
public:
    SleepHook(CKernel& kernel, LogTimer& logTimer) : kernel_(kernel), logTimer_(logTimer) {}
    SleepHook(const SleepHook&) = delete;
    SleepHook& operator=(const SleepHook&) = delete;

    // logind's PrepareForSleep: true before the suspend, false after resuming.
    void OnPrepareForSleep(bool suspending);
    bool Suspended() const { return suspended_; }

private:
    CKernel& kernel_;
    LogTimer& logTimer_;
    bool suspended_ = false;
    bool logTimerWasRunning_ = false;
};

}  // namespace thermodesk
