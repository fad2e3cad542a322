#pragma once
// The window's modal dialogs, opened from the tree (device and group settings) and the menu (program
// settings, about box). Until a dialog exists its menu items stay disabled: NoDialogs opens nothing.
// Threads: the user-interface thread; each call returns when its dialog has closed.

#include <memory>

namespace thermodesk {

class CDevice;
class CGroup;

class DialogLauncher {
  public:
    virtual ~DialogLauncher() = default;

    virtual bool HasPlantDialogs() const = 0;    // device and group settings
    virtual bool HasSettingsDialog() const = 0;  // "Настройки программы"
    virtual bool HasAboutBox() const = 0;        // "О программе"

    virtual void EditDevice(const std::shared_ptr<CDevice>& device) = 0;
    virtual void EditGroup(const std::shared_ptr<CGroup>& group) = 0;
    virtual void ProgramSettings() = 0;
    virtual void About() = 0;
};

class NoDialogs final : public DialogLauncher {
  public:
    bool HasPlantDialogs() const override { return false; }
    bool HasSettingsDialog() const override { return false; }
    bool HasAboutBox() const override { return false; }
    void EditDevice(const std::shared_ptr<CDevice>&) override {}
    void EditGroup(const std::shared_ptr<CGroup>&) override {}
    void ProgramSettings() override {}
    void About() override {}
};

}  // namespace thermodesk
