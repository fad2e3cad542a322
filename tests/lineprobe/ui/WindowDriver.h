#pragma once
// Drives LineProbe's window as a user would: clicks, the modal port dialog, waiting for a run to end.
// Answers the window's message boxes and file chooser without blocking. Test thread only.

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "common/frame/PosixSerialChannel.h"
#include "lineprobe/core/IdentifyExchange.h"
#include "lineprobe/ui/TComForm.h"
#include "lineprobe/ui/TMainForm.h"
#include "lineprobe/ui/UserPrompts.h"
#include "tests/support/TestSupport.h"

namespace lineprobe_test {

struct ShownError {
    QString caption;
    QString text;
};

class RecordingPrompts final : public lineprobe::UserPrompts {
  public:
    std::vector<ShownError> errors;
    QString reportFile;

    void ShowError(QWidget*, const QString& caption, const QString& text) override {
        errors.push_back({caption, text});
    }
    QString AskReportFile(QWidget*) override { return reportFile; }
};

// Processes events until `condition` holds; false after `timeoutMs`.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

class WindowDriver {
  public:
    explicit WindowDriver(std::vector<std::string> systemPorts = {});
    ~WindowDriver();

    lineprobe::TMainForm& Form() { return *form_; }
    serial::PosixSerialChannel& Channel() { return channel_; }
    RecordingPrompts& Prompts() { return prompts_; }

    QPushButton& Button(const char* name) const;
    QPlainTextEdit& Memo() const;
    QProgressBar& Progress() const;
    QStringList MemoLines() const;

    // Clicks the port button with `action` queued to run on the port dialog once it is up; true when the
    // dialog appeared and the action ran.
    bool ClickComWithDialog(const std::function<void(lineprobe::TComForm&)>& action);
    // Opens through the dialog: types the path, picks the speed, sets RTS and DTR, "OK".
    bool OpenPort(const QString& path, const QString& rate, bool rts = false, bool dtr = false);
    // Clicks a run button and waits until the run is over (the port button usable again).
    bool RunToEnd(const char* button);

  private:
    serial::PosixSerialChannel channel_;
    RecordingPrompts prompts_;
    testing_support::FixedWallClock wallClock_;
    std::unique_ptr<lineprobe::TMainForm> form_;
};

}  // namespace lineprobe_test
