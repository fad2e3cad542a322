#pragma once
// Enter in the dialogs moves the focus on instead of closing them.

#include <QEvent>
#include <QKeyEvent>

namespace trendscope::ui {

inline bool IsEnterPress(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace trendscope::ui
