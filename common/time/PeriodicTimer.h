#pragma once
// A periodic timer on its own thread, paced by the steady clock: the graph sampling (10 ms) and the
// protocol logging (1000 ms). Ticks that fall due while a previous tick still runs (or while the thread
// waited for a processor) are skipped, never bunched up; or, for a timer whose every tick counts (one
// protocol row each), made up at once, up to kMostMadeUp in a row.
// Threads: Start and Stop from the owning thread; the tick runs on the timer's thread. The destructor
// stops the timer and waits for a running tick.

#include <chrono>
#include <functional>
#include <thread>

namespace timekeeping {

enum class LateTicks { Skip, MakeUp };
inline constexpr int kMostMadeUp = 5;

// When the next tick falls due, the one just run having been due at `due`, at `now`.
std::chrono::steady_clock::time_point NextDue(std::chrono::steady_clock::time_point due,
                                              std::chrono::steady_clock::time_point now,
                                              std::chrono::milliseconds period, LateTicks late);

class PeriodicTimer final {
  public:
    PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick,
                  LateTicks late = LateTicks::Skip);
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
    const LateTicks late_;
    std::jthread thread_;
};

}  // namespace timekeeping
