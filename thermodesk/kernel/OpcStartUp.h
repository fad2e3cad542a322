#pragma once
// The OPC part of ThermoDesk's start, the same for the window and the headless mode: in OPC mode the tag
// file is written from the settings and the device list, this station's id is found, and then OpcReady
// lets the polling thread initialise the OPC client. The id comes before OpcReady, so that no command is
// ever made with the settings' id. Nothing happens in the serial modes.
// A tag file that cannot be written ends the start: OpcReady stays unset, the reason goes to the error
// log, and the text (its path and the system's reason) is returned for the operator; empty otherwise.
// Threads: the thread that owns the kernel, right after the kernel is built.

#include <cstdint>
#include <functional>
#include <string>

#include "thermodesk/kernel/CKernel.h"

namespace thermodesk {

std::string StartOpcMode(CKernel& kernel, const std::function<std::int32_t()>& stationId);
std::string StartOpcMode(CKernel& kernel);  // with the host's own id (GetStationId)

}  // namespace thermodesk
