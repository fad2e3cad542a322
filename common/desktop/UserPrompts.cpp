/*
 * Builds every message box of the desktop programs through one helper, Ask, which makes a
 * QMessageBox with the given icon, buttons and default button and returns the button pressed. The
 * public functions only choose the icon, the buttons and the default, and turn the answer into a
 * bool where one is asked for.
 */
#include "common/desktop/UserPrompts.h"

#include <QMessageBox>

namespace desktop {
namespace {

QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, parent);
    // Application modality blocks input to every window of the program, not only the parent, until
    // the box is answered.
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(defaultButton);
    // exec runs a local event loop until the box closes and returns the pressed standard button's
    // value as an int, which the cast turns back into the enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowErrorBox(QWidget* parent, const QString& caption, const QString& text) {
    Ask(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowInformationBox(QWidget* parent, const QString& caption, const QString& text) {
    Ask(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskOkCancelBox(QWidget* parent, const QString& caption, const QString& text, DefaultAnswer answer) {
    const QMessageBox::StandardButton defaultButton =
        answer == DefaultAnswer::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
    return Ask(parent, QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
               defaultButton) == QMessageBox::Ok;
}

bool AskYesNoBox(QWidget* parent, const QString& caption, const QString& text) {
    return Ask(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace desktop
