#pragma once
// Drives TrendScope's main window as a user would, over an archive of crafted protocols in a
// temporary folder: clicks on real widgets, the window's own dialogs filled in and confirmed, the
// system's dialogs (folder chooser, message boxes, colour, PDF file) answered by a script.
// Test thread only.

#include <QPushButton>
#include <QStringList>
#include <QTreeView>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/TestSupport.h"
#include "trendscope/ui/MainWindow.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace trendscope_test {

struct ScriptedDialogs final : trendscope::ViewerDialogs {
    std::deque<std::string> folders;  // what the folder chooser answers, in turn; then "cancelled"
    int folderChoices = 0;
    std::vector<std::string> messages;
    std::optional<std::uint32_t> color;
    std::optional<std::string> pdfFile;

    std::optional<std::string> ChooseFolder(const std::string&) override;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { messages.push_back(text); }
    bool Confirm(const std::string&, const std::string&) override { return true; }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return color; }
    std::optional<std::string> csvFile;
    std::optional<std::string> ChooseCsvFile(const std::string&) override { return csvFile; }
    std::string pdfStart;  // the file name the PDF dialog was offered
    std::optional<std::string> ChoosePdfFile(const std::string& start) override {
        pdfStart = start;
        return pdfFile;
    }
};

// Processes events until `condition` holds; false after `timeoutMs` (a generous bound, not a speed test).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// A ThermoDesk protocol of `rows` rows a minute apart from `start` ("dd.mm.yyyy hh:mm"), the working
// temperature rising from `base` by `step` each row.
std::string CsvProtocol(const std::string& detail, const std::string& start, int rows, double base,
                        double step = 1, const std::string& operation = "Закалка");

class ViewerDriver {
  public:
    // The window over an empty archive folder "start" (the settings' ProtocolDir), shown and scanned.
    ViewerDriver();
    ~ViewerDriver();

    const testing_support::TempDir& Dir() const { return dir_; }
    ScriptedDialogs& Dialogs() { return dialogs_; }
    trendscope::ui::MainWindow& Window() { return *window_; }
    trendscope::ViewerSession& Session() { return window_->Session(); }

    // The crafted archive: three CSV protocols, the older TXT layout and a workbook, under "archive".
    std::string MakeArchive();
    // "Выбрать каталог" answered with `folder`; waits for the new scan.
    void ChooseFolder(const std::string& folder);

    template <typename Widget = QPushButton>
    Widget& Find(const char* name) const {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) throw std::logic_error(std::string("no widget ") + name);
        return *widget;
    }
    QTreeView& List() const { return Find<QTreeView>("ListView_Items"); }
    void Click(const char* button);
    // Column `column` of every row, top to bottom.
    QStringList Column(int column) const;
    // The row whose detail is `detail`.
    int RowOf(const QString& detail) const;
    void SelectRow(int row);
    void DoubleClickRow(int row);
    QString PageText() const;
    // Clicks the button that opens the window's own dialog `dialogName`, lets `fill` set its fields and
    // confirms it with its button `okName`.
    void FillDialog(const char* button, const char* dialogName, const std::function<void(QWidget&)>& fill,
                    const char* okName);

  private:
    testing_support::TempDir dir_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<trendscope::ui::MainWindow> window_;
};

}  // namespace trendscope_test
