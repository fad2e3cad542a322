#pragma once
// The program settings that the settings dialog shows and changes, and the window sizes that the
// settings file keeps beside them.

#include <cstdint>
#include <string>

#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk::dialogs {

struct ProgramSettings {
    std::string portName;  // "COM3", or a device path
    std::uint32_t baudRate = 0;
    ProtocolKind protocol = ProtocolKind::Dorvi;
    std::string remoteHost;
    std::string remoteUser;
    std::string remotePassword;
    bool readOnly = true;

    friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

struct WindowMetrics {
    int outerWidth = 0;
    int outerHeight = 0;
    int topPanelHeight = 0;  // the upper area above the splitter
};

}  // namespace thermodesk::dialogs
