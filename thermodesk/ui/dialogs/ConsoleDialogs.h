#pragma once
// The main window's dialogs, created once and shown modally when asked for: the device and group
// settings from the tree, the program settings and the about box from the menu. They act on the
// window's console: its kernel, its tree order for Devices.set, its grids and its program-wide flags.
// User-interface thread.

#include <QWidget>

#include "thermodesk/console/dialogs/PlantEditHost.h"
#include "thermodesk/console/dialogs/ProgramSettingsHost.h"
#include "thermodesk/console/mainwindow/DialogLauncher.h"
#include "thermodesk/ui/dialogs/DialogChoosers.h"
#include "thermodesk/ui/dialogs/TFormDeviceSettings.h"
#include "thermodesk/ui/dialogs/TFormGroupSettings.h"
#include "thermodesk/ui/dialogs/TfAdvancedSettings.h"
#include "thermodesk/ui/dialogs/TfrmAbout.h"
#include "thermodesk/ui/dialogs/TfrmSettings.h"

namespace thermodesk {
class MainConsole;
}

namespace thermodesk::ui {

class ConsoleDialogs final : public DialogLauncher,
                             private dialogs::PlantEditHost,
                             private dialogs::ProgramSettingsHost {
  public:
    // `window` is the dialogs' parent, whose outer size the settings file keeps; it outlives them.
    ConsoleDialogs(QWidget* window, MainConsole& console, DialogChoosers& choosers);

    bool HasPlantDialogs() const override { return true; }
    bool HasSettingsDialog() const override { return true; }
    bool HasAboutBox() const override { return true; }
    void EditDevice(const std::shared_ptr<CDevice>& device) override;
    void EditGroup(const std::shared_ptr<CGroup>& group) override;
    // N7Click: the settings dialog, and on OK its choice applied to the running program.
    void ProgramSettings() override;
    void About() override;

    TFormDeviceSettings& DeviceForm() { return device_; }
    TFormGroupSettings& GroupForm() { return group_; }
    TfAdvancedSettings& UnitsForm() { return units_; }
    TfrmSettings& SettingsForm() { return settings_; }
    TfrmAbout& AboutBox() { return about_; }

  private:
    // PlantEditHost
    void SaveDevices() override;
    void RebuildTreeIcons() override;
    void ProgramGridsToFirstRow() override;
    // ProgramSettingsHost
    bool ReadOnlyMode() const override;
    void SetReadOnlyMode(bool readOnly) override;
    void RerunFormCreate() override;
    void SetGridRowCounts() override;
    dialogs::WindowMetrics Window() const override;
    std::filesystem::path SettingsFile() const override;
    void SettingsFileMissing() override;

    QWidget* window_;
    MainConsole& console_;
    // In the order the program creates them.
    TfAdvancedSettings units_;
    TFormDeviceSettings device_;
    TFormGroupSettings group_;
    TfrmSettings settings_;
    TfrmAbout about_;
};

}  // namespace thermodesk::ui
