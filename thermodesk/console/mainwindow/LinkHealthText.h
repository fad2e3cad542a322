#pragma once
// The link's health beside the connection panel: exchanges and failures of the last minute and the
// clock time of the last good answer.

#include <string>

#include "common/time/Clock.h"
#include "thermodesk/polling/LinkTally.h"

namespace thermodesk {

// "Обменов за минуту: 58, сбоев: 2, последний ответ: 12:03:05"; "нет" before the first good answer.
std::string LinkHealthText(const LinkMinute& minute, const timekeeping::LocalDateTime& now);
// Failures in the last minute: the text is shown in the fault colour.
inline bool LinkHealthFaulty(const LinkMinute& minute) {
    return minute.failures > 0;
}

}  // namespace thermodesk
