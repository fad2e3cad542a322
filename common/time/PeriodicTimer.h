#pragma once
// A periodic timer on its own thread, paced by the steady clock: the graph sampling (10 ms) and the
// protocol logging (1000 ms). Ticks that fall due while a previous tick still runs are skipped, never
// bunched up.
// Threads: Start and Stop from the owning thread; the tick runs on the timer's thread. The destructor
// stops the timer and waits for a running tick.

#include <chrono>
#include <functional>
#include <thread>

namespace timekeeping {

class PeriodicTimer final {
public:
    PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick);
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    void Start();  // no effect when running
    void Stop();   // waits for a running tick
    bool Running() const { return thread_.joinable(); }

private:
    void Run(std::stop_token stop);

    const std::chrono::milliseconds period_;
    const std::function<void()> tick_;
    std::jthread thread_;
};

}  // namespace timekeeping
