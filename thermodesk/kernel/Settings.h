#pragma once
// ThermoDesk's settings file (section System), read once when the kernel is built.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/ini/ProfileFile.h"
#include "thermodesk/log/ErrorLog.h"
#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk {

inline constexpr char kProgramEndsText[] = "Программа будет завершена.";
inline constexpr char kStartFailureCaption[] = "Ошибка";

struct Settings {
    // The port first: it is configured before anything else.
    std::string portName = "COM1";
    std::uint32_t baudRate = 1200;
    std::chrono::milliseconds byteTime{0};
    bool dtr = false;
    bool rts = false;
    int attempts = 1;   // at least 1
    int validity = 10;  // seconds, at least 10
    int windowCW = 0;
    int windowCH = 0;
    int graphHeight = 0;
    ProtocolKind protocol = ProtocolKind::Dorvi;
    std::int32_t stationId = 0;
    std::string remHost = "0";
    std::string remUser = "0";
    std::string remPass = "0";
    std::string deviceWord = "pc";
    bool readOnly = true;
    bool confirmStart = false;  // F9 and Start ask before a program starts
};

// Reads section System in the order of its keys; missing keys take their defaults. A value that is no
// number, an unknown Protocol, a BaudRate outside the table and a file saved as UTF-8 are reported once
// each (error log and console).
Settings LoadSettings(const ini::ProfileFile& file, ErrorLog& log);

// "dorvi", "taviropc", "opc" compared without case; nothing for anything else.
std::optional<ProtocolKind> KnownProtocol(std::string_view text);
// KnownProtocol, or dorvi.
ProtocolKind ProtocolFromText(std::string_view text);

}  // namespace thermodesk
