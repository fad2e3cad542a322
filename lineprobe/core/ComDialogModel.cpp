/*
 * Converts a port choice into what the port dialog shows, and the dialog's fields back into a
 * choice. Both directions use the same rule: a port or rate index is a list position plus one, and
 * 0 means none.
 */
#include "lineprobe/core/ComDialogModel.h"

#include <algorithm>

#include "common/text/Numbers.h"
#include "lineprobe/core/RateTable.h"

namespace lineprobe {

ComDialogView ShowComDialog(std::vector<std::string> systemPorts, const PortChoice& preset) {
    ComDialogView view;
    view.ports = std::move(systemPorts);
    // A listed path is selected in the list. The path always goes into the edit field, so a typed
    // path that is not listed still shows as text.
    if (preset.portIndex != 0) {
        const auto listed = std::find(view.ports.begin(), view.ports.end(), preset.portName);
        if (listed != view.ports.end()) view.portSelection = static_cast<int>(listed - view.ports.begin());
        view.portText = preset.portName;
    }
    for (const RateEntry& rate : kRateTable) view.rates.emplace_back(rate.text);
    // For example, rate index 4 selects row 3 ("9600"). Index 0, or any index above 9, leaves no
    // speed selected.
    if (RateForIndex(preset.rateIndex)) view.rateSelection = preset.rateIndex - 1;
    view.rts = preset.rtsOn;
    view.dtr = preset.dtrOn;
    return view;
}

std::optional<PortChoice> AcceptComDialog(const std::vector<std::string>& listedPorts,
                                          std::string_view portText, int rateSelection, bool rts, bool dtr) {
    const std::string_view path = text::Trim(portText);
    const int rateIndex = rateSelection + 1;
    // No speed selected (-1) gives rate index 0, which RateForIndex rejects.
    if (path.empty() || !RateForIndex(rateIndex)) return std::nullopt;
    const auto listed = std::find(listedPorts.begin(), listedPorts.end(), path);
    PortChoice choice;
    // For an unlisted path, find returns end(), so the index becomes size + 1. With two listed
    // ports, a typed path gets index 3.
    choice.portIndex = static_cast<int>(listed - listedPorts.begin()) + 1;
    choice.portName = std::string(path);
    choice.rateIndex = rateIndex;
    choice.rtsOn = rts;
    choice.dtrOn = dtr;
    return choice;
}

}  // namespace lineprobe
