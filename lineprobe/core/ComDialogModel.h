#pragma once
// The rules of the port dialog TComForm, without widgets: what it shows when it opens and when "OK" may
// close it. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lineprobe/core/PortChoice.h"

namespace lineprobe {

struct ComDialogView {
    std::vector<std::string> ports;  // the machine's serial ports, then any path the user types
    int portSelection = -1;          // -1: no entry selected
    std::string portText;            // the editable port field
    std::vector<std::string> rates;
    int rateSelection = -1;
    bool rts = false;
    bool dtr = false;
};

// FormShow: list entry index - 1 selected in each list (none for 0), the check boxes from the preset.
ComDialogView ShowComDialog(std::vector<std::string> systemPorts, const PortChoice& preset);

// Button1Click: the choice when both a port and a speed are given; nullopt keeps the dialog open.
// A typed path that is not listed counts as one more entry after the listed ones.
std::optional<PortChoice> AcceptComDialog(const std::vector<std::string>& listedPorts,
                                          std::string_view portText, int rateSelection, bool rts, bool dtr);

}  // namespace lineprobe
