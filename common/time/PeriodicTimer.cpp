/*
 * Runs the tick on a jthread. The thread waits with the stop token until each due time, runs the
 * tick, and then takes the next due time from NextDue. Stop requests a stop and joins, which ends
 * a wait at once.
 */
#include "common/time/PeriodicTimer.h"

#include <condition_variable>
#include <mutex>

namespace timekeeping {

std::chrono::steady_clock::time_point NextDue(std::chrono::steady_clock::time_point due,
                                              std::chrono::steady_clock::time_point now,
                                              std::chrono::milliseconds period, LateTicks late) {
    const auto next = due + period;
    if (next > now) return next;
    // The next due time is the first point on the original grid after now. With due 0, period 10
    // and now 37: next 10, (37 − 10) % 10 = 7, so 37 + 10 − 7 = 40.
    if (late == LateTicks::Skip) return now + period - (now - next) % period;
    // Made up at once, but a stall far longer than a tick (a paused machine) does not become a burst.
    const auto earliest = now - period * (kMostMadeUp - 1);
    return next < earliest ? earliest : next;
}

PeriodicTimer::PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick, LateTicks late)
    : period_(period), tick_(std::move(tick)), late_(late) {}

PeriodicTimer::~PeriodicTimer() {
    Stop();
}

void PeriodicTimer::Start() {
    // A second Start while the thread runs is ignored.
    if (thread_.joinable()) return;
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void PeriodicTimer::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

void PeriodicTimer::Run(std::stop_token stop) {
    // Only the stop token ever wakes this local condition variable.
    std::mutex mutex;
    std::condition_variable_any wake;
    // The first tick falls one period after Start, not at once.
    auto due = std::chrono::steady_clock::now() + period_;
    while (true) {
        {
            std::unique_lock lock(mutex);
            // With a predicate that is always false, the wait returns false however it ends, so
            // stop_requested is what tells a stop from reaching the due time.
            if (wake.wait_until(lock, stop, due, [] { return false; }) || stop.stop_requested()) return;
        }
        tick_();
        due = NextDue(due, std::chrono::steady_clock::now(), period_, late_);
    }
}

}  // namespace timekeeping
