/*
 * Paces a callback by counting Tick calls and reading the steady clock only once every
 * ticksPerClockCheck ticks, running the callback when interval has passed since its last run or
 * since construction.
 */
#include "trendscope/reader/YieldPacer.h"

#include <algorithm>
#include <utility>

namespace trendscope {

YieldPacer::YieldPacer(Callback yield, unsigned ticksPerClockCheck, std::chrono::milliseconds interval)
    : yield_(std::move(yield)),
      ticksPerClockCheck_(std::max(1u, ticksPerClockCheck)),
      countdown_(ticksPerClockCheck_),
      interval_(interval),
      last_(std::chrono::steady_clock::now()) {}

void YieldPacer::CheckClock() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) return;
    last_ = now;
    yield_();
}

}  // namespace trendscope
