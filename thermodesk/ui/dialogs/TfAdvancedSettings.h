#pragma once
// The units dialog "Дополнительные параметры", opened from the device dialog's "Дополнительно".
// User-interface thread.

#include <QButtonGroup>
#include <QDialog>

#include <memory>

#include "thermodesk/console/dialogs/UnitsPresenter.h"

namespace thermodesk::ui {

class TfAdvancedSettings final : public QDialog {
    Q_OBJECT
  public:
    explicit TfAdvancedSettings(QWidget* parent = nullptr);

    // FormShow for the device dialog's device (or none); OK then applies through `host`.
    void Prepare(std::shared_ptr<CDevice> device, dialogs::PlantEditHost& host);
    int Run(std::shared_ptr<CDevice> device, dialogs::PlantEditHost& host);

  private:
    void Button2Click();

    dialogs::UnitsPresenter presenter_;
    dialogs::PlantEditHost* host_ = nullptr;
    QButtonGroup* rgHoldUnit_;
    QButtonGroup* rgSpeedUnit_;
};

}  // namespace thermodesk::ui
