/*
 * Builds the status bar's texts and the panel's date and time from the values passed in, keeping
 * no state between calls.
 */
#include "thermodesk/console/mainwindow/StatusBarTexts.h"

#include "common/text/Numbers.h"

namespace thermodesk {

std::string ConnectionText(ProtocolKind protocol, const std::string& portName, std::uint32_t baudRate,
                           const std::string& remoteHost) {
    // The port and rate part used by both serial protocols. Port COM3 at 9600 gives " (Порт: COM3
    // / 9600)". OPC mode names the server instead.
    const std::string line = " (Порт: " + portName + " / " + std::to_string(baudRate) + ")";
    switch (protocol) {
        case ProtocolKind::Dorvi:
            return " Подключение: Протокол ДОРВИ" + line;
        case ProtocolKind::TavirOpc:
            return " Подключение: Протокол ТАВИР-OPC" + line;
        case ProtocolKind::Opc:
            return " Подключение: Протокол OPC (Сервер: " + remoteHost + ")";
    }
    // Reached only for a value outside the three enumerators, and gives an empty panel text.
    return {};
}

std::string LinkStateSuffix(const std::string& linkText) {
    return linkText.empty() ? std::string() : " — " + linkText;
}

std::string ActiveProtocolText(const std::string& name, const std::string& count) {
    // With no open protocol the panel is empty, whatever the count says.
    if (name.empty()) return {};
    return " Протокол: " + name + " (" + count + " записей)";
}

std::string DateText(const timekeeping::LocalDateTime& now) {
    return text::Format("%02i.%02i.%04i", now.day, now.month, now.year);
}

std::string TimeText(const timekeeping::LocalDateTime& now) {
    return text::Format("%02i:%02i:%02i", now.hour, now.minute, now.second);
}

}  // namespace thermodesk
