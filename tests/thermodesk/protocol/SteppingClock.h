#pragma once
// A wall clock the protocol tests move by whole seconds; safe to read from several threads.

#include <atomic>
#include <chrono>

#include "common/time/Clock.h"

namespace thermodesk::testing {

class SteppingClock final : public timekeeping::WallClock {
  public:
    // Starts at 05.03.2013 14:07:09.
    SteppingClock();
    timekeeping::LocalDateTime Now() const override;
    void Advance(long long seconds) { seconds_ += seconds; }
    // With `autoStep`, every Now() moves the clock on by one second after reading it.
    void SetAutoStep(bool autoStep) { autoStep_ = autoStep; }

  private:
    mutable std::atomic<long long> seconds_;
    std::atomic<bool> autoStep_{false};
};

}  // namespace thermodesk::testing
