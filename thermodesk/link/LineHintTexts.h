#pragma once
// What ThermoDesk says of a line whose controllers do not answer (see LineSilenceWatch): the finding,
// what to check and the tool that finds what does answer. Any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "thermodesk/link/LineSilenceWatch.h"

namespace thermodesk {

// "COM-порт /dev/ttyUSB0: ни один регулятор не ответил за цикл опроса — проверьте кабель, A/B, скорость
// (BaudRate) и RTSState; что отвечает на линии, найдёт lineprobe --port /dev/ttyUSB0 --rate 19200 --search"
std::string LineSilentText(const std::string& port, std::uint32_t baudRate);
// "COM-порт …: адрес 0x05 не ответил ни разу, другие отвечают — проверьте адрес регулятора, кабель, …"
std::string NeverAnsweredText(const std::vector<std::uint8_t>& addresses, const std::string& port,
                              std::uint32_t baudRate);
// "COM-порт …: регуляторы снова отвечают."
std::string LineAnswersAgainText(const std::string& port);
// The findings that hold now as one text; empty when there are none.
std::string LineFindingsText(const LineFindings& findings, const std::string& port, std::uint32_t baudRate);

}  // namespace thermodesk
