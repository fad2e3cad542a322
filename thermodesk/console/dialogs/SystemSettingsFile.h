#pragma once
// SaveSystemSettings: section System of the program's settings file as the settings dialog leaves it.
// A file that holds a remote password is made readable by its owner only before the password goes in
// (later rewrites of the file keep that). User-interface thread.

#include <cstdint>
#include <filesystem>
#include <string>

#include "thermodesk/link/ProtocolKind.h"

namespace thermodesk::dialogs {

struct SystemSettingsValues {
    std::string portName;  // "COM3" is written as 3, a device path as it stands
    std::uint32_t baudRate = 0;
    ProtocolKind protocol = ProtocolKind::Dorvi;
    std::string remoteHost;
    std::string remoteUser;
    std::string remotePassword;
    bool readOnly = true;
    int windowWidth = 0;  // outer size of the main window
    int windowHeight = 0;
    int topPanelHeight = 0;
};

enum class SaveOutcome {
    Written,
    SettingsMissing,  // nothing written: the caller shows the missing-file message and ends the program
    WriteFailed,
};

// "dorvi", "taviropc", "opc".
const char* ProtocolText(ProtocolKind protocol);
// "0", the value of a file without the key, and an empty text stand for no password.
bool HoldsPassword(const std::string& password);

SaveOutcome SaveSystemSettings(const std::filesystem::path& file, const SystemSettingsValues& values);

}  // namespace thermodesk::dialogs
