#pragma once
// Driving the dialogs as an operator does: modal dialogs answered while they run, typing into a field
// and leaving it, the answers of the colour dialog and the folder chooser.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include "thermodesk/ui/dialogs/DialogChoosers.h"

namespace dialog_testing {

// Runs `open`, which shows a modal dialog and returns once it has closed, while `act` works on that
// dialog as soon as it is up; `act` must close it. True when the dialog appeared and `act` ran. A dialog
// left open is closed after 20 s so that a failing test ends.
inline bool WithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || ran) return;
        ran = true;
        poll.stop();
        act(*modal);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    poll.start();
    guard.start(20000);
    open();
    return ran;
}

template <class Widget>
Widget& Child(QWidget& parent, const char* name) {
    auto* child = parent.findChild<Widget*>(QString::fromLatin1(name));
    if (!child) throw std::runtime_error(std::string("no widget ") + name);
    return *child;
}

// Shows `dialog` as the active window, so that focus moves as with an operator at the keyboard.
inline bool ShowActive(QWidget& dialog) {
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

// Replaces the field's text as typed (any alphabet: the text arrives as an input method would send it),
// then leaves the field with Tab.
inline void TypeAndLeave(QLineEdit& edit, const QString& text) {
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    edit.insert(text);
    QTest::keyClick(&edit, Qt::Key_Tab);
}

class AnsweringChoosers final : public thermodesk::ui::DialogChoosers {
  public:
    std::optional<QColor> color;
    std::optional<QString> folder;
    QString folderTitle;
    int asked = 0;

    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override {
        ++asked;
        return color;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString&) override {
        ++asked;
        folderTitle = title;
        return folder;
    }
};

}  // namespace dialog_testing
