#pragma once
// The window's message boxes, behind an interface so that tests answer them without blocking.
// Threads: the user-interface thread.

#include <QString>

class QWidget;

namespace thermodesk {

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // Application-modal error box (the system's task-modal box).
    virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // OK and Cancel with a question icon, OK the default button; true on OK.
    virtual bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Yes and No; true on Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
};

class MessageBoxPrompts final : public UserPrompts {
public:
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) override;
};

}  // namespace thermodesk
