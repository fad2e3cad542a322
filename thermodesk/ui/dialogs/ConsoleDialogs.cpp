/*
 * Connects the main window's console to its five modal dialogs, which are built once here and
 * reused for every showing. The launcher entry points open a dialog only while the console has a
 * kernel. The host callbacks that the dialogs make on OK forward to the console one for one.
 * Program settings take a round trip: the kernel's current settings fill the dialog, an accepted
 * choice is applied to the kernel, and the kernel's protocol and remote host are then copied back
 * onto the console.
 */
#include "thermodesk/ui/dialogs/ConsoleDialogs.h"

#include "thermodesk/console/dialogs/ApplyProgramSettings.h"
#include "thermodesk/console/mainwindow/MainConsole.h"

namespace thermodesk::ui {
namespace {

constexpr int kSplitterHeight = 3;

}  // namespace

// Members are built in declaration order, and units_ comes before device_, so the units dialog
// already exists when the device dialog keeps a reference to it.
ConsoleDialogs::ConsoleDialogs(QWidget* window, MainConsole& console, DialogChoosers& choosers)
    : window_(window),
      console_(console),
      units_(window),
      device_(window, choosers, units_),
      group_(window),
      settings_(window, console.PortList()),
      about_(window, QString::fromUtf8(kApplicationTitle)) {}

void ConsoleDialogs::EditDevice(const std::shared_ptr<CDevice>& device) {
    // Without a running kernel the call does nothing and no dialog opens.
    if (console_.Kernel()) device_.Run(device, console_.Protocol(), *this);
}

void ConsoleDialogs::EditGroup(const std::shared_ptr<CGroup>& group) {
    if (console_.Kernel()) group_.Run(group, *this);
}

void ConsoleDialogs::ProgramSettings() {
    CKernel* kernel = console_.Kernel();
    if (!kernel) return;
    const auto choice = settings_.Run(dialogs::CurrentProgramSettings(*kernel, *this));
    // An empty result means the operator cancelled, and the kernel stays untouched.
    if (!choice) return;
    dialogs::ApplyProgramSettings(*choice, *kernel, *this);
    // Applying the choice may change the kernel's protocol and remote host, so the console takes
    // its copies from the kernel afterwards.
    console_.SetProtocol(kernel->Protocol());
    console_.SetRemoteHost(kernel->Remote().host);
}

void ConsoleDialogs::About() {
    about_.exec();
}

void ConsoleDialogs::SaveDevices() {
    console_.SaveDevices();
}

void ConsoleDialogs::RebuildTreeIcons() {
    console_.RebuildTreeIcons();
}

void ConsoleDialogs::ProgramGridsToFirstRow() {
    console_.ProgramGridsToFirstRow();
}

bool ConsoleDialogs::ReadOnlyMode() const {
    return console_.ReadOnlyMode();
}

void ConsoleDialogs::SetReadOnlyMode(bool readOnly) {
    console_.SetReadOnlyMode(readOnly);
}

void ConsoleDialogs::RerunFormCreate() {
    console_.RerunFormCreate();
}

void ConsoleDialogs::SetGridRowCounts() {
    console_.SetGridRowCounts();
}

dialogs::WindowMetrics ConsoleDialogs::Window() const {
    const QRect outer = window_->frameGeometry();
    const WindowSizes sizes = console_.Sizes();
    // The third value is the client height less the lower area and the splitter; for example, 600
    // - 200 - 3 gives 397.
    return {outer.width(), outer.height(), sizes.clientHeight - sizes.lowerAreaHeight - kSplitterHeight};
}

std::filesystem::path ConsoleDialogs::SettingsFile() const {
    return console_.SettingsFile();
}

void ConsoleDialogs::SettingsFileMissing() {
    console_.SettingsFileMissing();
}

}  // namespace thermodesk::ui
