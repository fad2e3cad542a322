/*
 * Scales each wall-clock interval by speed_ and keeps the fraction of a millisecond for the next
 * call. For example, at speed 10, 0.15 ms of wall time gives 1 ms now and carries 0.5.
 */
#include "plantsim/app/PhysicsClock.h"

#include <cmath>

namespace plantsim {

std::chrono::milliseconds PhysicsClock::Take(Clock::time_point now) {
    // When time has not moved forward, last_ is left as it is and nothing is returned.
    if (now <= last_) return std::chrono::milliseconds(0);
    carryMs_ += std::chrono::duration<double, std::milli>(now - last_).count() * speed_;
    last_ = now;
    const double whole = std::floor(carryMs_);
    carryMs_ -= whole;
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(whole));
}

}  // namespace plantsim
