#include "common/time/PeriodicTimer.h"

#include <condition_variable>
#include <mutex>

namespace timekeeping {

PeriodicTimer::PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)) {}

PeriodicTimer::~PeriodicTimer() { Stop(); }

void PeriodicTimer::Start() {
    if (thread_.joinable()) return;
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void PeriodicTimer::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

void PeriodicTimer::Run(std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    auto due = std::chrono::steady_clock::now() + period_;
    while (true) {
        {
            std::unique_lock lock(mutex);
            if (wake.wait_until(lock, stop, due, [] { return false; }) || stop.stop_requested()) return;
        }
        tick_();
        due += period_;
        const auto now = std::chrono::steady_clock::now();
        if (due <= now) due = now + period_ - (now - due) % period_;
    }
}

}  // namespace timekeeping
