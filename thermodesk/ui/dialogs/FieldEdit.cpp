/*
 * Watches one line edit through an event filter and its textEdited signal, and turns typing, focus
 * loss and Enter into the presenter calls held in Actions.
 */
#include "thermodesk/ui/dialogs/FieldEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace thermodesk::ui {

FieldEdit::FieldEdit(QLineEdit* edit, QWidget* okButton, Actions actions)
    : QObject(edit), edit_(edit), okButton_(okButton), actions_(std::move(actions)) {
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only for the operator's typing, not for setText, so a sync never loops
        // back into the presenter.
        actions_.typed(text.toStdString());
        actions_.sync();
    });
}

bool FieldEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut) {
        Leave();
    } else if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter validates and moves on to OK; it does not press OK itself.
            Leave();
            // Moving the focus to OK makes the edit lose the focus, so Leave can run a second time
            // for the same Enter.
            if (okButton_) okButton_->setFocus(Qt::OtherFocusReason);
            // Returning true swallows the key, so neither the edit nor the dialog sees it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FieldEdit::Leave() {
    if (actions_.left) actions_.left();
    actions_.sync();
}

void SetTextKeepingCursor(QLineEdit* edit, const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    // setText moves the cursor to the end, so an unchanged text is left alone.
    if (edit->text() != text) edit->setText(text);
}

}  // namespace thermodesk::ui
