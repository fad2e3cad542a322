#pragma once
// The program settings dialog "Общие настройки": the port list (the machine's serial ports, or a typed
// device path), the rate, the protocol, the remote OPC login and the start/stop permission, bound to
// ProgramSettingsPresenter. The password is masked unless "Показать" is ticked. Escape on any control
// closes without a change. User-interface thread.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "thermodesk/console/dialogs/ProgramSettingsPresenter.h"

namespace thermodesk::ui {

class TfrmSettings final : public QDialog {
    Q_OBJECT
  public:
    // FormCreate: the port list is filled once.
    TfrmSettings(QWidget* parent, std::vector<std::string> portList);

    // Filled from the running program before every show.
    void Prepare(const dialogs::ProgramSettings& current);
    // The settings chosen, or nothing when the dialog did not end with OK.
    std::optional<dialogs::ProgramSettings> Run(const dialogs::ProgramSettings& current);
    dialogs::ProgramSettings Choice() const { return presenter_.Choice(); }

  private:
    void Sync();

    dialogs::ProgramSettingsPresenter presenter_;
    QComboBox* port_;
    QComboBox* rate_;
    QComboBox* protocol_;
    QWidget* remotePanel_;
    QLineEdit* host_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* showPassword_;
    QCheckBox* allowRunStop_;
};

}  // namespace thermodesk::ui
