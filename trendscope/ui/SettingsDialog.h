#pragma once
// The settings dialog TForm_Settings ("Настройки"): print margins as distances from the paper edge,
// the chart's font size, the archive folder and whether subfolders are searched.
// User-interface thread only.

#include <QDialog>

#include <string>

#include "trendscope/viewer/ViewerSession.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace trendscope::ui {

class SettingsDialog final : public QDialog {
    Q_OBJECT
  public:
    SettingsDialog(ViewerDialogs& dialogs, std::string appDir, QWidget* parent = nullptr);

    void Show(const SettingsForm& form);
    SettingsForm Form() const;

  private:
    void ChooseFolder();

    ViewerDialogs& dialogs_;
    std::string appDir_;
    QSpinBox* top_;
    QSpinBox* left_;
    QSpinBox* right_;
    QSpinBox* bottom_;
    QSpinBox* fontSize_;
    QLineEdit* folder_;
    QCheckBox* subfolders_;
    QPushButton* ok_;
    SettingsForm shown_;
};

}  // namespace trendscope::ui
