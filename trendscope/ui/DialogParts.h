#pragma once
// What the viewer's own dialogs share: "ОК" and "Отмена" at the right of a row, and Enter in a field
// moving the focus on instead of closing the dialog.

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>

#include <initializer_list>
#include <utility>

#include "common/desktop/OkCancelRow.h"

namespace trendscope::ui {

// A button of the dialog that Enter in a field does not press.
inline QPushButton* DialogButton(QDialog* dialog, const QString& text, const char* name) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

using desktop::OkCancel;

// "ОК" accepts the dialog and is its default button (Enter where no field takes it), "Отмена" rejects it.
inline OkCancel OkCancelButtons(QDialog* dialog, const char* okName, const char* cancelName) {
    // Made in this order: the focus goes from OK to Cancel.
    QPushButton* ok = DialogButton(dialog, QStringLiteral("ОК"), okName);
    QPushButton* cancel = DialogButton(dialog, QStringLiteral("Отмена"), cancelName);
    const OkCancel buttons = desktop::OkCancelRow(*dialog, ok, cancel);
    buttons.ok->setDefault(true);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return buttons;
}

// Enter in a field moves the focus to the one after it.
class EnterMovesFocus final : public QObject {
  public:
    EnterMovesFocus(QObject* parent, std::initializer_list<std::pair<QWidget*, QWidget*>> steps)
        : QObject(parent) {
        for (const auto& [field, next] : steps) {
            next_.insert(field, next);
            field->installEventFilter(this);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        next_.value(watched)->setFocus();
        return true;
    }

  private:
    QHash<QObject*, QWidget*> next_;
};

}  // namespace trendscope::ui
