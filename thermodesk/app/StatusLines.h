#pragma once
// The live status that `thermodesk --headless` prints: a header line with the time and the link
// counters, then one line per device in the kernel's order:
//   0x10 зона    кредит=3 T=500.0 °С программа=3 шаг=2 фаза=НАГРЕВ ошибка=00 «Рабочая зона (500.0 °С)»
//   0x10 секц.1  кредит=0 нет ответа «Нагревательная секция (- - -)»
// A disabled device shows "отключено" before its credit; a device writing a protocol ends its line
// with the file's name and its rows so far: " протокол=0110-2024-05-06-07-08-09.csv строк=3".
// Threads: the thread that owns the kernel.

#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/model/CDevice.h"

namespace thermodesk {

std::string StatusHeader(const timekeeping::LocalDateTime& now, const LinkStatistics& link);
std::string DeviceStatusLine(CDevice& device);
std::vector<std::string> StatusLines(CKernel& kernel, const timekeeping::LocalDateTime& now);

}  // namespace thermodesk
