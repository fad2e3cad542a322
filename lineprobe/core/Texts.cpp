/*
 * Fills the fixed formats that the window and the console share, so both print identical lines.
 */
#include "lineprobe/core/Texts.h"

#include "common/frame/PortProblem.h"
#include "common/text/Numbers.h"

namespace lineprobe {

std::string PortErrorText(const serial::IoResult& failure) {
    return std::string(kPortErrorText) + "\n" + serial::ReasonWithHint(failure);
}

std::string PortOpenedHint(const std::string& port, std::string_view rate) {
    return "Порт " + port + " открыт на " + std::string(rate) +
           " бит/с. Добавьте --search, чтобы найти регуляторы, или --test, чтобы найти и проверить их.";
}

std::string SearchProgressText(int address) {
    // %02X pads with zeros: address 10 prints as 0x0A.
    return text::Format("Поиск: адрес 0x%02X из 0x7F", address);
}

std::string TestProgressText(int exchange) {
    // Exchanges count from 0 but are shown from 1: exchange 99 prints as 100 of 100.
    return text::Format("Проверка: обмен %d из 100", exchange + 1);
}

std::string FoundLine(std::uint8_t address) {
    return text::Format("Найдено: 0x%02X", address);
}

std::string TestLine(std::uint8_t address, int goodCount) {
    // The good count out of 100 is the percentage itself; %% prints the percent sign.
    return text::Format("Проверка 0x%02X: %i%%", address, goodCount);
}

std::string PortFaultLine(const std::string& systemMessage) {
    return "Ошибка порта: " + systemMessage;
}

}  // namespace lineprobe
