/*
 * Drives the real main window from tests. The constructor writes a settings file into a temporary
 * folder, builds the window with the scripted dialogs, and waits for the first scan to finish. The
 * helper methods act through QTest clicks on named widgets, then run the event loop with WaitUntil
 * until the session reports it is no longer busy. Each step therefore starts from a window that
 * has settled. CsvProtocol and StampAt produce the crafted protocol files that MakeArchive lays
 * out.
 */
#include "tests/trendscope/ui/ViewerDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <filesystem>

#include "common/text/Cp1251.h"
#include "tests/trendscope/support/ProtocolText.h"

namespace trendscope_test {
namespace {

// "dd.mm.yyyy hh:mm" plus `minutes`.
Stamp StampAt(const std::string& start, int minutes) {
    // Only the hour and minute absorb the offset: "05.03.2013 10:00" plus 75 minutes gives a total
    // of 675, so the hour is 11 and the minute is 15. The day, month and year are copied as they
    // stand.
    Stamp at;
    at.day = std::stoi(start.substr(0, 2));
    at.month = std::stoi(start.substr(3, 2));
    at.year = std::stoi(start.substr(6, 4));
    const int total = std::stoi(start.substr(11, 2)) * 60 + std::stoi(start.substr(14, 2)) + minutes;
    at.hour = total / 60;
    at.minute = total % 60;
    at.second = 0;
    return at;
}

}  // namespace

// Answers are handed out in the order they were queued, and an empty queue means the chooser was
// cancelled. folderChoices counts every call, including the cancelled ones.
std::optional<std::string> ScriptedDialogs::ChooseFolder(const std::string&) {
    ++folderChoices;
    if (folders.empty()) return std::nullopt;
    std::string folder = folders.front();
    folders.pop_front();
    return folder;
}

// Checks the condition first, so one that already holds returns true without processing any
// events. Otherwise qWait(5) runs the event loop between checks, which lets the window's queued
// work move on.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

std::string CsvProtocol(const std::string& detail, const std::string& start, int rows, double base,
                        double step, const std::string& operation) {
    HeaderTexts texts;
    texts.detail = detail;
    texts.operation = operation;
    // Rewrites "dd.mm.yyyy hh:mm" into the header's form, so "05.03.2013 10:30" becomes
    // "05.03.2013 / 10:30:00".
    texts.start = start.substr(0, 10) + " / " + start.substr(11) + ":00";
    std::string bytes = ThermoDeskHeader(texts);
    // Row i is stamped i minutes after the start and carries base + step·i. For example, base 300
    // and step 2 give 320 on row 10. The last argument is the same 20 on every row.
    for (int i = 0; i < rows; ++i) bytes += ThermoDeskRow(StampAt(start, i), base + step * i, 20);
    return bytes;
}

ViewerDriver::ViewerDriver() {
    std::filesystem::create_directory(dir_ / "start");
    const auto settingsFile = dir_ / "trendscope.ini";
    // The settings file and the settings object both name "start/", which is relative to dir_, the
    // folder the window is given as its own.
    testing_support::WriteFileBytes(settingsFile, "[System]\r\nProtocolDir=start/\r\n");
    trendscope::ViewerSettings settings;
    settings.ProtocolDir = "start/";
    window_ = std::make_unique<trendscope::ui::MainWindow>(
        trendscope::ui::MainWindowSetup{settings, dir_.Path().string(), settingsFile, std::nullopt},
        dialogs_);
    window_->show();
    // Ready once the found-count label has text and no scan is running. A timeout is not reported,
    // so the constructor returns either way.
    WaitUntil([&] { return !Find<QLabel>("StatusFound").text().isEmpty() && !Session().Busy(); });
}

ViewerDriver::~ViewerDriver() {
    // The window is destroyed first, while the dialogs object it holds and the temporary folder
    // still exist.
    window_.reset();
}

std::string ViewerDriver::MakeArchive() {
    const auto archive = dir_ / "archive";
    std::filesystem::create_directories(archive / "печи");
    std::filesystem::create_directories(archive / "2010");
    // a.csv and c.csv use the default step of 1 and the default operation. c.csv starts a day
    // earlier than the other two.
    testing_support::WriteFileBytes(archive / "a.csv", CsvProtocol("Вал 12", "05.03.2013 10:00", 60, 500));
    testing_support::WriteFileBytes(archive / "b.csv",
                                    CsvProtocol("ВАЛИК", "05.03.2013 10:30", 90, 300, 2, "Отпуск"));
    testing_support::WriteFileBytes(archive / "c.csv", CsvProtocol("Шестерня", "04.03.2013 10:00", 30, 700));
    const std::filesystem::path data = DataDir();
    std::filesystem::copy_file(data / "old-layout.txt", archive / "2010" / "old-layout.txt");
    std::filesystem::copy_file(data / "furnace.xls", archive / "печи" / "furnace.xls");
    return archive.string();
}

void ViewerDriver::ChooseFolder(const std::string& folder) {
    dialogs_.folders.push_back(folder);
    // Queues the answer before the click, because the click opens the chooser at once.
    Click("BitBtn14");
    WaitUntil([&] { return !Session().Busy(); });
}

void ViewerDriver::Click(const char* button) {
    QPushButton& target = Find(button);
    // A click on a disabled button would do nothing silently, so a test that relies on it fails
    // loudly instead.
    if (!target.isEnabled()) throw std::logic_error(std::string("disabled ") + button);
    QTest::mouseClick(&target, Qt::LeftButton);
}

QStringList ViewerDriver::Column(int column) const {
    QStringList texts;
    const QAbstractItemModel* model = List().model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

int ViewerDriver::RowOf(const QString& detail) const {
    // The detail sits in column 3. The result is -1 when no row matches.
    return static_cast<int>(Column(3).indexOf(detail));
}

void ViewerDriver::SelectRow(int row) {
    QTreeView& list = List();
    // Scrolls first so that visualRect lies inside the viewport and the click lands on the row's
    // column-2 cell.
    list.scrollTo(list.model()->index(row, 2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(row, 2)).center());
}

void ViewerDriver::DoubleClickRow(int row) {
    // The single click selects the row before the double click acts on it.
    SelectRow(row);
    QTreeView& list = List();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualRect(list.model()->index(row, 2)).center());
    WaitUntil([&] { return !Session().Busy(); });
}

QString ViewerDriver::PageText() const {
    return Find<QLabel>("Panel_Page").text();
}

void ViewerDriver::FillDialog(const char* button, const char* dialogName,
                              const std::function<void(QWidget&)>& fill, const char* okName) {
    Click(button);
    // The dialog is looked up as a named child of the window. A dialog that is missing, or not
    // shown before the timeout, throws instead of being filled.
    auto* dialog = window_->findChild<QDialog*>(QString::fromLatin1(dialogName));
    if (dialog == nullptr || !WaitUntil([&] { return dialog->isVisible(); }))
        throw std::logic_error(std::string("dialog not shown: ") + dialogName);
    fill(*dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(okName)), Qt::LeftButton);
    // Returns only after the dialog has closed and any work it started is done.
    WaitUntil([&] { return !dialog->isVisible() && !Session().Busy(); });
}

}  // namespace trendscope_test
