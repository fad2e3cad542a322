#pragma once
// The device dialog "Параметры устройства" for the selected work zone or heating section: the widgets
// bound to DeviceSettingsPresenter, the colour dialog, the folder chooser and the units dialog.
// User-interface thread.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <memory>

#include "thermodesk/console/dialogs/DeviceSettingsPresenter.h"
#include "thermodesk/ui/dialogs/ColorSwatch.h"
#include "thermodesk/ui/dialogs/DialogChoosers.h"
#include "thermodesk/ui/dialogs/PlantDialog.h"
#include "thermodesk/ui/dialogs/TfAdvancedSettings.h"

namespace thermodesk::ui {

class TFormDeviceSettings final : public PlantDialog {
    Q_OBJECT
  public:
    TFormDeviceSettings(QWidget* parent, DialogChoosers& choosers, TfAdvancedSettings& units);
    ~TFormDeviceSettings() override { DetachFields(); }

    // FormShow for the selected node's device (none when a group is selected); OK applies through
    // `host`. Prepare alone leaves the showing to the caller.
    void Prepare(std::shared_ptr<CDevice> device, ProtocolKind protocol, dialogs::PlantEditHost& host);
    int Run(std::shared_ptr<CDevice> device, ProtocolKind protocol, dialogs::PlantEditHost& host);

    const dialogs::DeviceSettingsPresenter& Presenter() const { return presenter_; }

  private:
    QLineEdit* Edit(dialogs::DeviceField field, const char* name);
    void Sync();
    void Button1Click();
    void Button4Click();
    void Panel26Click();
    void ApplyOk(dialogs::PlantEditHost& host) override { presenter_.Ok(host); }
    void Cancelled() override { presenter_.Cancel(); }

    DialogChoosers& choosers_;
    TfAdvancedSettings& units_;
    dialogs::DeviceSettingsPresenter presenter_;
    std::map<dialogs::DeviceField, QLineEdit*> edits_;
    QPushButton* ok_;
    QWidget* panelDorvi_;
    QWidget* panelOpc_;
    QLabel* label12_;
    QComboBox* number_;
    QWidget* unitRow_;
    QCheckBox* tempPanel_;
    ColorSwatch* swatch_;
    QLabel* warning_;
    QCheckBox* logging_;
    QPushButton* advanced_;
};

}  // namespace thermodesk::ui
