/*
 * Derives the bridge's settings and the OPC setup from the executable's path, the settings file
 * and the environment. BridgeSettingsFor reads two trimmed [System] keys and falls back to
 * defaults for empty or unknown values. BridgeOpcSetup wraps the result in a BridgeTransport.
 */
#include "thermodesk/opc/bridge/BridgeSetup.h"

#include <cstdlib>

#include "common/text/Numbers.h"

namespace thermodesk::opc::bridge {

std::filesystem::path BridgeScriptOf(const std::filesystem::path& executable) {
    // Normalised by BridgeSettingsFor: /opt/td/bin/app gives
    // /opt/td/share/thermodesk/opc-bridge/bridge.js.
    return executable.parent_path() / ".." / "share" / "thermodesk" / "opc-bridge" / "bridge.js";
}

std::filesystem::path BridgePkiFolder() {
    // A variable that is set but empty counts as unset. The temporary folder is the last resort.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::filesystem::path(data) / "thermodesk" / "opc-pki";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "thermodesk" / "opc-pki";
    }
    return std::filesystem::temp_directory_path() / "thermodesk-opc-pki";
}

BridgeSettings BridgeSettingsFor(const std::filesystem::path& executable,
                                 const ini::ProfileFile& settingsFile) {
    BridgeSettings settings;
    settings.script = BridgeScriptOf(executable).lexically_normal();
    settings.pkiFolder = BridgePkiFolder();
    const std::string space(text::Trim(settingsFile.ReadString("System", "OpcNamespace", "1")));
    settings.opcNamespace = space.empty() ? "1" : space;
    const std::string security(text::Trim(settingsFile.ReadString("System", "OpcSecurity", "None")));
    // Only these exact spellings count, so "sign" becomes None.
    settings.security = security == "Sign" || security == "SignAndEncrypt" ? security : "None";
    return settings;
}

OpcSetup BridgeOpcSetup(const std::filesystem::path& executable, const std::filesystem::path& settingsFile,
                        std::function<void()> onTagFileMissing) {
    OpcSetup setup;
    setup.transport =
        std::make_unique<BridgeTransport>(BridgeSettingsFor(executable, ini::ProfileFile(settingsFile)));
    // The tag file lies beside the settings file in both modes: beside the program it may be read-only.
    setup.programFile = settingsFile.parent_path() / executable.filename();
    setup.onTagFileMissing = std::move(onTagFileMissing);
    return setup;
}

}  // namespace thermodesk::opc::bridge
