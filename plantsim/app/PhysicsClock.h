#pragma once
// Turns wall time into furnace time at the chosen speed, carrying the fractions so that nothing is lost
// over a long run. Not thread-safe; the loop thread owns it.

#include <chrono>

namespace plantsim {

class PhysicsClock final {
  public:
    using Clock = std::chrono::steady_clock;

    PhysicsClock(double speed, Clock::time_point start) : speed_(speed), last_(start) {}

    // Furnace time passed since the previous call (or the start).
    std::chrono::milliseconds Take(Clock::time_point now);

  private:
    double speed_;
    Clock::time_point last_;
    double carryMs_ = 0.0;
};

}  // namespace plantsim
