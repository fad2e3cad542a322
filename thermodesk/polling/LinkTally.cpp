/*
 * Counts link exchanges and failures in a ring of sixty one-second slots, indexed by the second
 * modulo sixty, and keeps when the last success came; LastMinute adds up only the slots still
 * under sixty seconds old.
 */
#include "thermodesk/polling/LinkTally.h"

namespace thermodesk {

void LinkTally::Count(bool success, std::uint32_t nowMs) {
    const std::uint32_t second = nowMs / 1000;
    std::lock_guard lock(mutex_);
    Second& slot = seconds_[second % seconds_.size()];
    // A slot last used in an earlier minute is cleared before this second's counts go in.
    if (slot.second != second) slot = Second{second, 0, 0};
    ++slot.exchanges;
    if (success) {
        lastGoodMs_ = nowMs;
    } else {
        ++slot.failures;
    }
}

LinkMinute LinkTally::LastMinute(std::uint32_t nowMs) const {
    const std::uint32_t second = nowMs / 1000;
    std::lock_guard lock(mutex_);
    LinkMinute minute;
    for (const Second& slot : seconds_) {
        if (second - slot.second >= seconds_.size()) continue;  // older than a minute
        minute.exchanges += slot.exchanges;
        minute.failures += slot.failures;
    }
    if (lastGoodMs_) minute.lastGoodAgeMs = nowMs - *lastGoodMs_;
    return minute;
}

}  // namespace thermodesk
