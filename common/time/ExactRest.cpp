/*
 * Sleeps until kExactRestSpin before the end with a 1 ns timer slack, then busy-waits on the
 * steady clock.
 */
#include "common/time/ExactRest.h"

#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace timekeeping {
namespace {

void FineTimerSlack() {
#ifdef __linux__
    // thread_local runs the prctl once per thread, since the timer slack belongs to each thread; a
    // failure is ignored.
    thread_local const bool set = [] { return ::prctl(PR_SET_TIMERSLACK, 1UL) == 0; }();
    (void)set;
#endif
}

}  // namespace

void RestExactly(std::chrono::microseconds rest) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + rest;
    // A rest no longer than the spin window is spun entirely.
    if (rest > kExactRestSpin) {
        FineTimerSlack();
        std::this_thread::sleep_until(end - kExactRestSpin);
    }
    while (Clock::now() < end) {
    }
}

}  // namespace timekeeping
