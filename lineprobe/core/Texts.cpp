#include "lineprobe/core/Texts.h"

#include "common/text/Numbers.h"

namespace lineprobe {

std::string FoundLine(std::uint8_t address) {
    return text::Format("Найдено: 0x%02X", address);
}

std::string TestLine(std::uint8_t address, int goodCount) {
    return text::Format("Проверка 0x%02X: %i%%", address, goodCount);
}

std::string PortFaultLine(const std::string& systemMessage) {
    return "Ошибка порта: " + systemMessage;
}

}  // namespace lineprobe
