#pragma once
// The main window's state: the open port, its speed and line levels, and what the last search found.

#include <string>

#include "lineprobe/core/BusProbe.h"

namespace lineprobe {

struct LineState {
    int PortIndex = 0;     // 0: no port open
    std::string PortName;  // the device path behind PortIndex
    int RateIndex = 0;     // 0 after a close
    bool RtsOn = false;
    bool DtrOn = false;
    FoundSet Found;  // index = address
};

}  // namespace lineprobe
