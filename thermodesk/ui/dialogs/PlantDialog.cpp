/*
 * Shared pieces of the device and group dialogs: the window frame, the button factories, and the
 * PlantDialog base. The base routes OK to ApplyOk through the host and every rejection through
 * Cancelled, and filters Escape by the focused widget.
 */
#include "thermodesk/ui/dialogs/PlantDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "thermodesk/console/dialogs/GraphFields.h"
#include "thermodesk/ui/dialogs/FieldEdit.h"

namespace thermodesk::ui {

void SetDialogFrame(QDialog& dialog) {
    // Title bar with a close box only, and a fixed-size frame.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    QFont small = QApplication::font();
    // The application font is copied so that only its size changes.
    small.setPointSize(8);
    dialog.setFont(small);
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* NewSpeedWarning(QWidget* parent) {
    auto* warning = new QLabel(QString::fromUtf8(dialogs::kSpeedWarningText), parent);
    warning->setObjectName(QStringLiteral("Label10"));
    warning->setStyleSheet(QStringLiteral("color: red"));
    warning->setWordWrap(true);
    return warning;
}

OkCancel NewOkCancel(QDialog& dialog) {
    // Made in this order: the focus goes from OK to Cancel.
    QPushButton* ok = NewButton(&dialog, "Button2", "OK");
    QPushButton* cancel = NewButton(&dialog, "Button3", "Отмена");
    const OkCancel buttons = desktop::OkCancelRow(dialog, ok, cancel);
    // As the default button, OK takes Enter from controls that do not use it themselves.
    buttons.ok->setDefault(true);
    return buttons;
}

PlantDialog::PlantDialog(QWidget* parent) : QDialog(parent) {
    SetDialogFrame(*this);
}

void PlantDialog::DetachFields() {
    // Deleting the binders removes their event filters and connections from the fields.
    qDeleteAll(findChildren<FieldEdit*>());
}

void PlantDialog::Button2Click() {
    // With no host set by a Prepare call, OK closes the dialog without applying anything.
    if (host_) ApplyOk(*host_);
    accept();
}

void PlantDialog::reject() {
    // The Cancel button, Escape and the close box all come here, so the presenter drops its
    // changes before the dialog closes.
    Cancelled();
    QDialog::reject();
}

void PlantDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed unless the focused widget is a registered field or button.
    if (event->key() == Qt::Key_Escape && !escapeTargets_.contains(QPointer<QWidget>(focusWidget()))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace thermodesk::ui
