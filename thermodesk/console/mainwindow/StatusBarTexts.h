#pragma once
// The status bar's two texts and the panel's date and time, as the view refresh writes them.

#include <cstdint>
#include <string>

#include "common/time/Clock.h"
#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk {

// Panel 0: how the plant is reached (port and rate, or the OPC server).
std::string ConnectionText(ProtocolKind protocol, const std::string& portName, std::uint32_t baudRate,
                           const std::string& remoteHost);
// What follows panel 0's text in OPC mode: the link's state (OpcLinkReport), after a dash; nothing before
// the first connection attempt.
std::string LinkStateSuffix(const std::string& linkText);
// Panel 1: the selected device's open protocol and its record count, or nothing.
std::string ActiveProtocolText(const std::string& name, const std::string& count);

std::string DateText(const timekeeping::LocalDateTime& now);  // "%02i.%02i.%04i"
std::string TimeText(const timekeeping::LocalDateTime& now);  // "%02i:%02i:%02i"

}  // namespace thermodesk
