/*
 * Program settings dialog logic. Fill copies the running settings into the view and keeps them as
 * current_. The Choose, Type and Set calls edit only the view. Choice builds new settings from the
 * view and falls back to current_ for an empty port or an unlisted rate, so Fill must come before
 * Choice.
 */
#include "thermodesk/console/dialogs/ProgramSettingsPresenter.h"

#include <algorithm>

#include "common/text/Numbers.h"

namespace thermodesk::dialogs {

ProgramSettingsPresenter::ProgramSettingsPresenter(std::vector<std::string> portList) {
    view_.ports = std::move(portList);
    // Rates are kept as text in kDialogRates order, so rateIndex indexes both lists.
    for (const std::uint32_t rate : kDialogRates) view_.rates.push_back(std::to_string(rate));
}

void ProgramSettingsPresenter::Fill(const ProgramSettings& current) {
    current_ = current;
    // A port that is not in the list (a typed path, a vanished adapter) still shows as the field's text,
    // so that OK without a change keeps it.
    const auto listed = std::find(view_.ports.begin(), view_.ports.end(), current.portName);
    view_.portIndex = listed == view_.ports.end() ? -1 : static_cast<int>(listed - view_.ports.begin());
    view_.portText = current.portName;
    const auto rate = std::find(kDialogRates.begin(), kDialogRates.end(), current.baudRate);
    // An unlisted rate such as 14400 gives -1, and Choice then keeps the current rate.
    view_.rateIndex = rate == kDialogRates.end() ? -1 : static_cast<int>(rate - kDialogRates.begin());
    // Uses the protocol's enum value as the list position. ChooseProtocol also sets which controls
    // are enabled.
    ChooseProtocol(static_cast<int>(current.protocol));
    view_.remoteHost = current.remoteHost;
    view_.remoteUser = current.remoteUser;
    view_.remotePassword = current.remotePassword;
    view_.allowRunStop = !current.readOnly;
}

void ProgramSettingsPresenter::ChoosePort(int index) {
    // An out-of-range index changes nothing.
    if (index < 0 || index >= static_cast<int>(view_.ports.size())) return;
    view_.portIndex = index;
    view_.portText = view_.ports[static_cast<std::size_t>(index)];
}

void ProgramSettingsPresenter::TypePort(std::string path) {
    const auto listed = std::find(view_.ports.begin(), view_.ports.end(), path);
    // Typing the exact name of a listed port selects it in the list as well.
    view_.portIndex = listed == view_.ports.end() ? -1 : static_cast<int>(listed - view_.ports.begin());
    view_.portText = std::move(path);
}

void ProgramSettingsPresenter::ChooseRate(int index) {
    // Unlike ChoosePort, an out-of-range index clears the selection.
    view_.rateIndex = index >= 0 && index < static_cast<int>(kDialogRates.size()) ? index : -1;
}

void ProgramSettingsPresenter::ChooseProtocol(int index) {
    // An index of 7 becomes 2 and -1 becomes 0, so protocolIndex always names an item.
    view_.protocolIndex = std::clamp(index, 0, static_cast<int>(kProtocolItems.size()) - 1);
    const bool opc = view_.protocolIndex == static_cast<int>(ProtocolKind::Opc);
    view_.portEnabled = !opc;
    view_.remoteEnabled = opc;
}

ProgramSettings ProgramSettingsPresenter::Choice() const {
    ProgramSettings choice;
    const std::string_view typed = text::Trim(view_.portText);
    // A field holding only blanks keeps the current port. Otherwise the trimmed text is used.
    choice.portName = typed.empty() ? current_.portName : std::string(typed);
    choice.baudRate =
        view_.rateIndex >= 0 ? kDialogRates[static_cast<std::size_t>(view_.rateIndex)] : current_.baudRate;
    choice.protocol = static_cast<ProtocolKind>(view_.protocolIndex);
    choice.remoteHost = view_.remoteHost;
    choice.remoteUser = view_.remoteUser;
    choice.remotePassword = view_.remotePassword;
    choice.readOnly = !view_.allowRunStop;
    return choice;
}

}  // namespace thermodesk::dialogs
