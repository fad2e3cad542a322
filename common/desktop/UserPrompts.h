#pragma once
// The windows' message boxes, built in one place: application-modal (the system's task-modal box), in
// the desktop's own look. The interface lets tests answer them without blocking.
// Threads: the user-interface thread.

#include <QString>

class QWidget;

namespace desktop {

enum class DefaultAnswer { Ok, Cancel };

// A critical icon and OK.
void ShowErrorBox(QWidget* parent, const QString& caption, const QString& text);
// An information icon and OK.
void ShowInformationBox(QWidget* parent, const QString& caption, const QString& text);
// OK and Cancel with a question icon; true on OK.
bool AskOkCancelBox(QWidget* parent, const QString& caption, const QString& text, DefaultAnswer answer);
// Yes and No with a question icon, Yes the default button; true on Yes.
bool AskYesNoBox(QWidget* parent, const QString& caption, const QString& text);

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;
    virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // OK the default button; true on OK.
    virtual bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
    // True on Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
};

class MessageBoxPrompts final : public UserPrompts {
  public:
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override {
        ShowErrorBox(parent, caption, text);
    }
    bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text) override {
        return AskOkCancelBox(parent, caption, text, DefaultAnswer::Ok);
    }
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) override {
        return AskYesNoBox(parent, caption, text);
    }
};

}  // namespace desktop
