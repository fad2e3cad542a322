/*
 * Drives the main window from the test thread by processing Qt events instead of blocking. The
 * form is built over the driver's own serial channel, recording prompts and fixed wall clock, plus
 * a port lister that always returns the list given to the constructor. Controls are found by
 * object name. The modal port dialog is handled by queueing the action on a zero-delay timer
 * before the click; the timer fires inside the dialog's event loop while the click is still under
 * way.
 */
#include "tests/lineprobe/ui/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

namespace lineprobe_test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // qWait processes events in 5 ms steps, so signals that a run queues still reach the
        // window while the test waits.
        QTest::qWait(5);
    }
    return true;
}

WindowDriver::WindowDriver(std::vector<std::string> systemPorts)
    : form_(std::make_unique<lineprobe::TMainForm>(
          channel_, prompts_, [systemPorts] { return systemPorts; }, wallClock_,
          lineprobe::SystemReplyClock())) {
    form_->show();
}

WindowDriver::~WindowDriver() {
    // Destroys the form before the channel, prompts and clock it was built over.
    form_.reset();
}

QPushButton& WindowDriver::Button(const char* name) const {
    auto* button = form_->findChild<QPushButton*>(QString::fromLatin1(name));
    // An unknown name throws instead of dereferencing null, so a misspelt name fails the test at
    // once.
    if (!button) throw std::logic_error(std::string("no button ") + name);
    return *button;
}

QPlainTextEdit& WindowDriver::Memo() const {
    return *form_->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
}

QProgressBar& WindowDriver::Progress() const {
    return *form_->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
}

QStringList WindowDriver::MemoLines() const {
    const QString text = Memo().toPlainText();
    // An empty list gives no lines rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool WindowDriver::ClickComWithDialog(const std::function<void(lineprobe::TComForm&)>& action) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<lineprobe::TComForm*>(QApplication::activeModalWidget());
        // When no port dialog is the active modal widget, the action is skipped and false is
        // returned.
        if (!dialog) return;
        ran = true;
        action(*dialog);
        // Whatever the action left open is closed as by the close box.
        if (dialog->isVisible()) dialog->close();
    });
    Button("btnCom").click();
    return ran;
}

bool WindowDriver::OpenPort(const QString& path, const QString& rate, bool rts, bool dtr) {
    return ClickComWithDialog([&](lineprobe::TComForm& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(path);
        auto* rates = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        // A speed that is not in the list gives index -1, which leaves no speed picked.
        rates->setCurrentIndex(rates->findText(rate));
        dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(rts);
        dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(dtr);
        dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
}

bool WindowDriver::RunToEnd(const char* button) {
    Button(button).click();
    // Any run counts as over once the port button is usable again.
    return WaitUntil([&] { return Button("btnCom").isEnabled(); });
}

}  // namespace lineprobe_test
