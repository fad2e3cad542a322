/*
 * Provides the system implementations of the injected clocks: local wall time split into calendar
 * fields, and a steady millisecond count cut to 32 bits. SystemWall and SystemCounter each return
 * one shared instance.
 */
#include "common/time/Clock.h"

#include <chrono>
#include <ctime>

namespace timekeeping {

LocalDateTime SystemWallClock::Now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The milliseconds come from the same time point as the seconds, so the fields always describe
    // one instant.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,       local.tm_hour,
                         local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
}

std::uint32_t SystemMillisecondCounter::NowMs() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps every 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

const WallClock& SystemWall() {
    static const SystemWallClock clock;
    return clock;
}

const MillisecondCounter& SystemCounter() {
    static const SystemMillisecondCounter counter;
    return counter;
}

}  // namespace timekeeping
