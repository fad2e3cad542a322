#pragma once
// The four values the port dialog hands to the main window, plus the device path behind the port index
// (the list holds the machine's own ports, so the index alone no longer names a device).

#include <string>

namespace lineprobe {

struct PortChoice {
    int portIndex = 0;  // 0: no port; n: the n-th entry of the dialog's port list (a typed path comes last)
    std::string portName;  // device path, e.g. /dev/ttyS0 or a pseudo-terminal symlink
    int rateIndex = 0;     // 0: none; else the rate table position plus one
    bool rtsOn = false;
    bool dtrOn = false;

    bool operator==(const PortChoice&) const = default;
};

}  // namespace lineprobe
