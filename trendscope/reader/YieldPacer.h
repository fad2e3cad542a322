#pragma once
// Lets a long read hand control back to the user interface at a steady pace: Tick() is cheap and may
// be called for every line; the callback runs when at least `interval` has passed since it last ran
// (the clock is looked at only every `ticksPerClockCheck` ticks). Belongs to the reading thread.

#include <chrono>
#include <functional>

namespace trendscope {

class YieldPacer final {
  public:
    using Callback = std::function<void()>;

    explicit YieldPacer(Callback yield = {}, unsigned ticksPerClockCheck = 64,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(20));
    YieldPacer(const YieldPacer&) = delete;
    YieldPacer& operator=(const YieldPacer&) = delete;

    void Tick() {
        if (!yield_ || --countdown_ > 0) return;
        countdown_ = ticksPerClockCheck_;
        CheckClock();
    }

  private:
    void CheckClock();

    Callback yield_;
    unsigned ticksPerClockCheck_;
    unsigned countdown_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace trendscope
