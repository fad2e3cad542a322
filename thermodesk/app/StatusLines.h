#pragma once
// The live status that `thermodesk --headless` prints: a header line with the time, the link counters
// and what is wrong with the port (CComm::Diagnosis) when something is, or in OPC mode the OPC link's
// state ("OPC opc.tcp://HOST:4840: связь есть", or "нет связи (why)"), then one line per device in the
// kernel's order:
//   0x10 зона    кредит=3 T=500.0 °С программа=3 шаг=2 фаза=НАГРЕВ ошибка=00 «Рабочая зона (500.0 °С)»
//   0x10 секц.1  кредит=0 нет ответа «Нагревательная секция (- - -)»
//   0x11 зона    кредит=3 - - - «Рабочая зона (- - -)»    (identified, its state not read yet)
// A disabled device shows "отключено" before its credit; a device writing a protocol ends its line
// with the file's name and its rows so far: " протокол=0110-2024-05-06-07-08-09.csv строк=3".
// With no device in Devices.set there is nothing to count: that is said once, and later prints are empty.
// Threads: the thread that owns the kernel.

#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/model/CDevice.h"

namespace thermodesk {

inline constexpr char kNoDevicesText[] = "в Devices.set нет ни одного устройства: опрашивать нечего";

std::string StatusHeader(const timekeeping::LocalDateTime& now, const LinkStatistics& link,
                         const std::string& diagnosis = {});
std::string DeviceStatusLine(CDevice& device);

class StatusReport final {
  public:
    std::vector<std::string> Lines(const timekeeping::LocalDateTime& now, const LinkStatistics& link,
                                   const std::string& diagnosis,
                                   const std::vector<std::shared_ptr<CDevice>>& devices);
    std::vector<std::string> Lines(CKernel& kernel, const timekeeping::LocalDateTime& now);

  private:
    bool noDevicesSaid_ = false;
};

}  // namespace thermodesk
