#pragma once
// The port dialog: a port from the machine's list or a typed device path, a speed, RTS and DTR.
// Closes on "OK" only when both a port and a speed are given; closed any other way it hands back the
// preset. The rules live in ComDialogModel; this class only binds them to widgets.
// User-interface thread only.

#include <QDialog>

#include <string>
#include <vector>

#include "lineprobe/core/PortChoice.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lineprobe {

class TComForm final : public QDialog {
    Q_OBJECT

  public:
    TComForm(std::vector<std::string> systemPorts, PortChoice preset, QWidget* parent = nullptr);

    // The values "OK" accepted, else the preset.
    const PortChoice& Choice() const { return choice_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void Button1Click();

    std::vector<std::string> systemPorts_;
    PortChoice choice_;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QPushButton* Button1;
};

}  // namespace lineprobe
