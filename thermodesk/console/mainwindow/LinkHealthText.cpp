/*
 * Formats the last minute's link tally and turns the age of the last good answer into a clock time
 * counted back from `now`.
 */
#include "thermodesk/console/mainwindow/LinkHealthText.h"

#include <chrono>

#include "common/text/Numbers.h"

namespace thermodesk {

std::string LinkHealthText(const LinkMinute& minute, const timekeeping::LocalDateTime& now) {
    std::string last = "нет";
    if (minute.lastGoodAgeMs) {
        using namespace std::chrono;
        // Milliseconds are included before flooring to whole seconds, and the result wraps across
        // midnight: an age of 2 s at 00:00:01.500 reads 23:59:59.
        const auto at = hours{now.hour} + minutes{now.minute} + seconds{now.second} +
                        milliseconds{now.millisecond} - milliseconds{*minute.lastGoodAgeMs};
        const hh_mm_ss clock{floor<seconds>(((at % days{1}) + days{1}) % days{1})};
        last = text::Format("%02i:%02i:%02i", static_cast<int>(clock.hours().count()),
                            static_cast<int>(clock.minutes().count()),
                            static_cast<int>(clock.seconds().count()));
    }
    return text::Format("Обменов за минуту: %i, сбоев: %i, последний ответ: ", minute.exchanges,
                        minute.failures) +
           last;
}

}  // namespace thermodesk
