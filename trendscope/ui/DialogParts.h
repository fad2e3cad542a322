#pragma once
// What the viewer's own dialogs share: "ОК" and "Отмена", and Enter in a field moving the focus on
// instead of closing the dialog.

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace trendscope::ui {

inline bool IsEnterPress(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A button of the dialog that Enter in a field does not press.
inline QPushButton* DialogButton(QDialog* dialog, const QString& text, const char* name) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};

// "ОК" accepts the dialog, "Отмена" rejects it.
inline OkCancel OkCancelButtons(QDialog* dialog, const char* okName, const char* cancelName) {
    OkCancel buttons{DialogButton(dialog, QStringLiteral("ОК"), okName),
                     DialogButton(dialog, QStringLiteral("Отмена"), cancelName)};
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace trendscope::ui
