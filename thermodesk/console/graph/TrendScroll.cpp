/*
 * Keeps the scroll offset within 0..kScrollLimit and drops it back to 0 once kScrollReturnMs pass
 * without scrolling.
 */
#include "thermodesk/console/graph/TrendScroll.h"

#include <algorithm>

namespace thermodesk::graph {

void TrendScroll::Scroll(int samples, std::uint32_t nowMs) {
    back_ = std::clamp(back_ + samples, 0, kScrollLimit);
    scrolledMs_ = nowMs;
}

int TrendScroll::Back(std::uint32_t nowMs) {
    // The unsigned subtraction still gives the elapsed time when the millisecond counter wraps.
    if (back_ != 0 && nowMs - scrolledMs_ >= kScrollReturnMs) back_ = 0;
    return back_;
}

}  // namespace thermodesk::graph
