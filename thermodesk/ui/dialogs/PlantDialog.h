#pragma once
// The frame of the device and group dialogs: fixed size, the window font at 8 pt, and Escape that
// closes without saving only from the fields and the buttons, as the other controls ignore it.
// User-interface thread.

#include <QDialog>
#include <QList>
#include <QPointer>

#include "common/desktop/OkCancelRow.h"
#include "thermodesk/console/dialogs/PlantEditHost.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace thermodesk::ui {

// The settings dialogs' frame: only the close box, no resizing, the window font at 8 pt.
void SetDialogFrame(QDialog& dialog);

QPushButton* NewButton(QWidget* parent, const char* name, const char* text);
// The red "После изменения скорости график будет обнулен!" (Label10).
QLabel* NewSpeedWarning(QWidget* parent);

// "OK" (Button2, the default button) and "Отмена" (Button3, rejects) at the right of `row`, which the
// caller puts at the dialog's foot. Made before the fields, which move the focus on to OK.
using desktop::OkCancel;
OkCancel NewOkCancel(QDialog& dialog);

// OK applies the presenter's changes through the window (PlantEditHost) and closes; "Отмена", Escape
// and the close box close without a change.
class PlantDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PlantDialog(QWidget* parent);
    void reject() override;

  protected:
    // First thing in a dialog's destructor: its fields stop reacting, so that a field losing the focus
    // while the widgets go does not reach a presenter that has already gone.
    void DetachFields();

    void SetHost(dialogs::PlantEditHost& host) { host_ = &host; }
    dialogs::PlantEditHost* Host() const { return host_; }
    void Button2Click();
    virtual void ApplyOk(dialogs::PlantEditHost& host) = 0;
    virtual void Cancelled() = 0;

    void AddEscapeTarget(QWidget* widget) { escapeTargets_.append(widget); }
    void keyPressEvent(QKeyEvent* event) override;

  private:
    dialogs::PlantEditHost* host_ = nullptr;
    QList<QPointer<QWidget>> escapeTargets_;
};

}  // namespace thermodesk::ui
