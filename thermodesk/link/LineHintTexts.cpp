/*
 * Builds the console and error-log texts about a silent line. Each text names the port, and every
 * one except the recovery text ends with WhatToCheck's list and a lineprobe command built from the
 * port and the baud rate.
 */
#include "thermodesk/link/LineHintTexts.h"

#include "common/text/Numbers.h"

namespace thermodesk {
namespace {

std::string WhatToCheck(const std::string& port, std::uint32_t baudRate) {
    return "кабель, A/B, скорость (BaudRate) и RTSState; что отвечает на линии, найдёт lineprobe --port " +
           port + " --rate " + std::to_string(baudRate) + " --search";
}

}  // namespace

std::string LineSilentText(const std::string& port, std::uint32_t baudRate) {
    return "COM-порт " + port + ": ни один регулятор не ответил за цикл опроса — проверьте " +
           WhatToCheck(port, baudRate);
}

std::string NeverAnsweredText(const std::vector<std::uint8_t>& addresses, const std::string& port,
                              std::uint32_t baudRate) {
    std::string list;
    for (const std::uint8_t address : addresses)
        list += (list.empty() ? "" : ", ") + text::Format("0x%02X", address);
    // The count selects singular or plural wording.
    const bool one = addresses.size() == 1;
    return "COM-порт " + port + (one ? ": адрес " : ": адреса ") + list +
           (one ? " не ответил ни разу" : " не ответили ни разу") +
           ", другие отвечают — проверьте адрес регулятора, " + WhatToCheck(port, baudRate);
}

std::string LineAnswersAgainText(const std::string& port) {
    return "COM-порт " + port + ": регуляторы снова отвечают.";
}

std::string LineFindingsText(const LineFindings& findings, const std::string& port, std::uint32_t baudRate) {
    // A silent line takes precedence over addresses that never answered; with neither, the empty
    // text clears CComm's line hint.
    if (findings.silent) return LineSilentText(port, baudRate);
    if (!findings.neverAnswered.empty()) return NeverAnsweredText(findings.neverAnswered, port, baudRate);
    return {};
}

}  // namespace thermodesk
