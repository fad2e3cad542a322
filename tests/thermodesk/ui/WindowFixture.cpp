/*
 * Drives ThermoDesk's real main window against a plantsim process for the window tests. A test
 * calls StartPlant, which passes Link() to plantsim and waits for its ready line, then WriteFiles
 * for the CP1251 settings and device files, then OpenWindow to build and show TMainForm with the
 * recording prompts. Item, Click, TypeIntoCell and Key then act on the live window through Qt test
 * events. WaitForPlant reads plantsim's status lines while the window's events keep running.
 */
#include "tests/thermodesk/ui/WindowFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "common/frame/PosixSerialChannel.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace window_testing {
namespace {

// Every line, the last included, ends in CRLF, and the whole text is converted from UTF-8 to
// CP1251 before it is written.
void WriteCp1251(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    testing_support::WriteFileBytes(file, text::Utf8ToCp1251(text));
}

}  // namespace

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Each character goes in as event text with Key_unknown, in a press and release pair, so
        // Cyrillic characters need no key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

WindowFixture::~WindowFixture() {
    // Released in the destructor body, form first, so the window and plantsim are gone before the
    // temp directory and directory-guard members are destroyed.
    form.reset();
    plant.reset();
}

void WindowFixture::StartPlant(const std::vector<std::string>& arguments) {
    // A status interval of 0.5 s gives two lines a second for WaitForPlant to scan. The caller's
    // arguments follow these.
    std::vector<std::string> all{"--link", Link().string(),     "--protocol",
                                 "dorvi",  "--status-interval", "0.5"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    plant = std::make_unique<plantsim::e2e::PlantsimProcess>(all);
    // Waits up to 10 s for plantsim's "ready " line, and puts its stderr in the failure message.
    ASSERT_TRUE(plant->WaitForLine("ready ", std::chrono::seconds(10))) << plant->Stderr();
}

void WindowFixture::WriteFiles(const std::vector<std::string>& devices,
                               const std::vector<std::string>& extraSettings) {
    // Fixed link settings under [System], with the test's extra settings appended to the same
    // section.
    std::vector<std::string> settings{"[System]",        "CommPort=" + Link().string(),
                                      "BaudRate=115200", "ByteTime=100",
                                      "Attempts=3",      "Validity=10"};
    settings.insert(settings.end(), extraSettings.begin(), extraSettings.end());
    WriteCp1251(dir / "thermodesk.ini", settings);
    WriteCp1251(dir / "Devices.set", devices);
}

void WindowFixture::OpenWindow() {
    log = std::make_unique<thermodesk::ErrorLog>(dir / "error.log");
    thermodesk::ConsoleSetup setup;
    setup.settingsFile = dir / "thermodesk.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = log.get();
    // The setup, serial channel included, moves into the form. The ErrorLog stays with the fixture
    // and must outlive the form, which the destructor's order ensures.
    form = std::make_unique<thermodesk::TMainForm>(std::move(setup), prompts);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(WaitFor([&] { return Tree().currentItem() != nullptr; }))
        << "the first activation selects a node";
}

// Visits every item, collapsed or not, and returns the first whose column-0 text starts with
// textStart. It returns nullptr when none match, which Click then asserts on.
QTreeWidgetItem* WindowFixture::Item(const QString& textStart) const {
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it) {
        if ((*it)->text(0).startsWith(textStart)) return *it;
    }
    return nullptr;
}

void WindowFixture::Click(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    // Scrolls first, so that visualItemRect gives the on-screen position that the click at its
    // centre needs.
    Tree().scrollToItem(item);
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(item).center());
}

void WindowFixture::Click(thermodesk::StringGrid& grid, int row, int column) {
    // row is 1-based and column 0-based, matching the tests' Cell helper.
    QTableWidgetItem* cell = grid.item(row - 1, column);
    ASSERT_NE(cell, nullptr);
    grid.scrollToItem(cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(cell).center());
}

void WindowFixture::TypeIntoCell(thermodesk::StringGrid& grid, int row, int column, const QString& text) {
    Click(grid, row, column);
    QTest::keyClick(&grid, Qt::Key_0);  // typing opens the cell editor
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    // The typed "0" opened the editor. selectAll makes TypeText replace that digit and any older
    // text.
    editor->selectAll();
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

void WindowFixture::Key(int key) {
    QTest::keyClick(form.get(), static_cast<Qt::Key>(key));
}

bool WindowFixture::WaitForPlant(int address, const std::function<bool(const std::string&)>& wanted,
                                 int timeoutMs) {
    // Address 1 gives "status 0x01.1 ", zone 1 of that controller.
    const std::string prefix = text::Format("status 0x%02X.1 ", address);
    return WaitFor(
        [&] {
            // Each try waits at most 50 ms for a matching line, so the outer WaitFor keeps
            // processing Qt events between tries.
            const auto line = plant->WaitForLine(prefix, std::chrono::milliseconds(50));
            return line && wanted(*line);
        },
        timeoutMs);
}

}  // namespace window_testing
