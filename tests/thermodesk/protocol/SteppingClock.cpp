/*
 * A test wall clock that keeps whole seconds since the epoch in an atomic and turns them back into
 * calendar fields on each read.
 */
#include "tests/thermodesk/protocol/SteppingClock.h"

namespace thermodesk::testing {

using namespace std::chrono;

// The start is built from system-clock days plus a time of day, so Now converts it back with no
// time-zone shift.
SteppingClock::SteppingClock()
    : seconds_((sys_days{year{2013} / 3 / 5} + hours{14} + minutes{7} + std::chrono::seconds{9})
                   .time_since_epoch()
                   .count()) {}

timekeeping::LocalDateTime SteppingClock::Now() const {
    // fetch_add returns the value before adding, so with auto-step the caller gets the current
    // second and the next caller one second later.
    const long long value = autoStep_ ? seconds_.fetch_add(1) : seconds_.load();
    const sys_seconds at{std::chrono::seconds{value}};
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    return timekeeping::LocalDateTime{int(date.year()),
                                      int(unsigned(date.month())),
                                      int(unsigned(date.day())),
                                      int(time.hours().count()),
                                      int(time.minutes().count()),
                                      int(time.seconds().count()),
                                      0};
}

}  // namespace thermodesk::testing
