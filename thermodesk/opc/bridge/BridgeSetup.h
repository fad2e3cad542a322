#pragma once
// Where ThermoDesk finds its OPC UA bridge and what it tells it, from the program's place, the settings
// file and the environment:
//   script      <program's folder>/../share/thermodesk/opc-bridge/bridge.js (the build and an installation
//               lay it out alike)
//   pki folder  $XDG_DATA_HOME/thermodesk/opc-pki, else ~/.local/share/thermodesk/opc-pki
//   namespace   [System] OpcNamespace, default 1; security [System] OpcSecurity: None (default), Sign,
//               SignAndEncrypt (anything else is None)
// Threads: any.

#include <filesystem>

#include <functional>

#include "common/ini/ProfileFile.h"
#include "thermodesk/opc/OpcDriver.h"
#include "thermodesk/opc/bridge/BridgeTransport.h"

namespace thermodesk::opc::bridge {

std::filesystem::path BridgeScriptOf(const std::filesystem::path& executable);
std::filesystem::path BridgePkiFolder();
BridgeSettings BridgeSettingsFor(const std::filesystem::path& executable,
                                 const ini::ProfileFile& settingsFile);

// What a program gives its kernel for OPC mode (KernelSetup::opc): a bridge transport as above, the place
// of its tag file (the program's name with ".opc", in the settings file's folder), and what to do when the
// tag file is missing (called on the polling thread).
OpcSetup BridgeOpcSetup(const std::filesystem::path& executable, const std::filesystem::path& settingsFile,
                        std::function<void()> onTagFileMissing);

}  // namespace thermodesk::opc::bridge
