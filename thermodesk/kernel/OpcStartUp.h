#pragma once
// The OPC part of ThermoDesk's start, the same for the window and the headless mode: in OPC mode the tag
// file is written from the settings and the device list, this station's id is found, and then OpcReady
// lets the polling thread initialise the OPC client. The id comes before OpcReady, so that no command is
// ever made with the settings' id. Nothing happens in the serial modes.
// Threads: the thread that owns the kernel, right after the kernel is built.

#include <cstdint>
#include <functional>

#include "thermodesk/kernel/CKernel.h"

namespace thermodesk {

void StartOpcMode(CKernel& kernel, const std::function<std::int32_t()>& stationId);
void StartOpcMode(CKernel& kernel);  // with the host's own id (GetStationId)

}  // namespace thermodesk
