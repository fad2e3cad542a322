#pragma once
// SaveSystemSettings: section System of the program's settings file as the settings dialog leaves it.
// A file that holds a remote password is made readable by its owner only before the password goes in
// (later rewrites of the file keep that). User-interface thread.

#include <filesystem>
#include <string>

#include "thermodesk/console/dialogs/ProgramSettings.h"

namespace thermodesk::dialogs {

enum class SaveOutcome {
    Written,
    SettingsMissing,  // nothing written: the caller shows the missing-file message and ends the program
    WriteFailed,
};

// "dorvi", "taviropc", "opc".
const char* ProtocolText(ProtocolKind protocol);
// "0", the value of a file without the key, and an empty text stand for no password.
bool HoldsPassword(const std::string& password);

// CommPort: "COM3" is written as 3, a device path as it stands.
SaveOutcome SaveSystemSettings(const std::filesystem::path& file, const ProgramSettings& settings,
                               const WindowMetrics& window);

}  // namespace thermodesk::dialogs
