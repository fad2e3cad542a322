/*
 * Writes the program settings and the window sizes to the "System" section of an existing settings
 * file. When a password is present, the file is first made readable and writable by its owner
 * only. The result reports a missing file, a failure, or success.
 */
#include "thermodesk/console/dialogs/SystemSettingsFile.h"

#include <system_error>
#include <utility>
#include <vector>

#include "common/ini/ProfileFile.h"
#include "thermodesk/link/PortSettings.h"

namespace thermodesk::dialogs {

// Any value other than the two OPC kinds is written as "dorvi".
const char* ProtocolText(ProtocolKind protocol) {
    switch (protocol) {
        case ProtocolKind::TavirOpc:
            return "taviropc";
        case ProtocolKind::Opc:
            return "opc";
        case ProtocolKind::Dorvi:
            break;
    }
    return "dorvi";
}

bool HoldsPassword(const std::string& password) {
    // An empty password or "0" counts as no password, and the file's permissions are then left
    // alone.
    return !password.empty() && password != "0";
}

SaveOutcome SaveSystemSettings(const std::filesystem::path& file, const ProgramSettings& values,
                               const WindowMetrics& window) {
    ini::ProfileFile settings(file);
    // A missing file is reported and not created.
    if (!settings.Exists()) return SaveOutcome::SettingsMissing;
    if (HoldsPassword(values.remotePassword)) {
        std::error_code error;
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, error);
        // On a permission failure, no key has been written yet.
        if (error) return SaveOutcome::WriteFailed;  // never a password in a file others may read
    }
    const std::vector<std::pair<const char*, std::string>> keys = {
        {"CommPort", PortNameToIni(values.portName)},
        {"BaudRate", std::to_string(values.baudRate)},
        {"Protocol", ProtocolText(values.protocol)},
        {"RemHost", values.remoteHost},
        {"RemUser", values.remoteUser},
        {"RemPass", values.remotePassword},
        {"ReadOnly", values.readOnly ? "1" : "0"},
        {"WindowCW", std::to_string(window.outerWidth)},
        {"WindowCH", std::to_string(window.outerHeight)},
        {"TopPanelH", std::to_string(window.topPanelHeight)},
    };
    for (const auto& [key, value] : keys) {
        // Stops at the first failing key, and the keys before it stay written.
        if (!settings.Write("System", key, value)) return SaveOutcome::WriteFailed;
    }
    return SaveOutcome::Written;
}

}  // namespace thermodesk::dialogs
