#include "thermodesk/kernel/SleepHook.h"

namespace thermodesk {

void SleepHook::OnPrepareForSleep(bool suspending) {
    if (suspending) {
        if (!suspended_) logTimerWasRunning_ = logTimer_.Running();
        suspended_ = true;
        // The timer first: a tick after the marker would open a new protocol before the sleep.
        logTimer_.Stop();
        kernel_.CloseProtocolsForSleep();
        return;
    }
    if (!suspended_) return;
    suspended_ = false;
    if (logTimerWasRunning_) logTimer_.Start();
}

}  // namespace thermodesk
