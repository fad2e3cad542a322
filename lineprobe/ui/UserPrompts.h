#pragma once
// The window's questions and messages to the user, behind an interface so that tests answer them
// without a blocking message box or file chooser. User-interface thread only.

#include <QString>

class QWidget;

namespace lineprobe {

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;
    // A task-modal error message box.
    virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The file to save a report to; empty when the user cancelled.
    virtual QString AskReportFile(QWidget* parent) = 0;
};

class DialogPrompts final : public UserPrompts {
  public:
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
    QString AskReportFile(QWidget* parent) override;
};

}  // namespace lineprobe
