// The main window against plantsim on a pseudo-terminal: two furnaces, zones 0x01 and 0x02 answering,
// 0x03 silent. plantsim runs 600 times faster than real time, so programs move while the test watches.

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <regex>

#include "common/desktop/SingleInstance.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/thermodesk/ui/WindowFixture.h"
#include "thermodesk/ui/panel/RecordPanelView.h"
#include "thermodesk/ui/panel/StatusPanel.h"

namespace {

using namespace thermodesk;
using window_testing::WaitFor;

// Devices.set as UTF-8 lines: group "Печь 1" with zones at addresses 1 and 2, and group "Печь 2"
// with a zone at address 3, which plantsim keeps silent. The tests find tree items by caption
// prefix, so the three zone captions must keep distinct starts. The first test expects %T to
// become the temperature text and %S a state word.
const std::vector<std::string> kDevices{"[Group0]",
                                        "Caption=Печь 1",
                                        "Expanded=1",
                                        "[Group0_Device0]",
                                        "Caption=Зона 1 (%T)",
                                        "Address=1",
                                        "HoldUnit=2",
                                        "SpeedUnit=2",
                                        "[Group0_Device1]",
                                        "Caption=Зона 2 (%T) %S",
                                        "Address=2",
                                        "[Group1]",
                                        "Caption=Печь 2",
                                        "Expanded=1",
                                        "[Group1_Device0]",
                                        "Caption=Зона 3 (%T)",
                                        "Address=3"};

// Takes the number after "temp=" in a plantsim status line, so "status 0x01.1 temp=1199.7 ..."
// gives 1199.7. A line without a temperature gives -1000, which fails any ">=" check the tests
// make.
double Temperature(const std::string& statusLine) {
    // Static, so the pattern is compiled once and reused by every call.
    static const std::regex temp(R"(temp=(-?[0-9.]+))");
    std::smatch m;
    return std::regex_search(statusLine, m, temp) ? std::stod(m[1]) : -1000;
}

bool Contains(const std::string& line, const char* part) {
    return line.find(part) != std::string::npos;
}

// Each test gets its own plantsim and window. SetUp goes through Open, so a subclass can change
// only the settings and keep the same plant.
class MainWindowPlant : public window_testing::WindowFixture {
  protected:
    void SetUp() override { Open({"ReadOnly=0"}); }

    void Open(const std::vector<std::string>& settings) {
        // Controller 0x01 starts at 450 and carries program 2 with four steps; 0x02 starts at 20
        // with program 1; 0x03 never answers. One test reads step 4 of program 2 back as "0300 °C"
        // and "999 мин.", so the first two fields of each slash-separated step are its temperature
        // and its hold.
        StartPlant({"--speed", "600", "--controller", "0x01:temp=450", "--controller", "0x02:temp=20",
                    "--controller", "0x03:fault=silent", "--program", "0x02:1:600/30/10", "--program",
                    "0x01:2:100/1/0+100/1/0+100/1/0+300/999/0"});
        // Written after the plant is ready and before OpenWindow, which hands both file paths to
        // the form.
        WriteFiles(kDevices, settings);
        OpenWindow();
    }

    // Clicks the zone and waits until it answers and its grids can be used.
    void SelectZone(const QString& caption) {
        Click(Item(caption));
        // Zone 3 never answers, so selecting it would fail here once WaitFor times out.
        ASSERT_TRUE(WaitFor(
            [&] { return form->StringGridP().isEnabled() && form->Panel().StopButton()->isEnabled(); }));
    }
    // Rows are 1-based here, as in the fixture's Click, while the grid's items are 0-based, hence
    // row - 1.
    QString Cell(StringGrid& grid, int row, int column) const { return grid.item(row - 1, column)->text(); }
};

TEST_F(MainWindowPlant, OpensWithLiveTreeTextsAndIcons) {
    // Only the prefix is compared, so the version text after it is left out of the check.
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("ТАВИР Менеджер - версия ")));
    EXPECT_EQ(Tree().topLevelItemCount(), 2);
    // The texts change only after the first status reads, so both answering zones are waited for.
    // The silent zone 3 is checked without a wait and still shows its placeholder.
    ASSERT_TRUE(WaitFor([&] { return Item("Зона 1")->text(0) == QStringLiteral("Зона 1 (450.0 °С)"); }));
    ASSERT_TRUE(WaitFor([&] { return Item("Зона 2")->text(0) == QStringLiteral("Зона 2 (20.0 °С) ОЖИД."); }));
    EXPECT_EQ(Item("Зона 3")->text(0), QStringLiteral("Зона 3 (- - -)"));
    for (const char* caption : {"Печь 1", "Печь 2", "Зона 1", "Зона 2", "Зона 3"}) {
        EXPECT_FALSE(Item(caption)->icon(0).isNull()) << caption;
    }
    EXPECT_EQ(Tree().currentItem(), Tree().topLevelItem(0)) << "the first node is selected";
    // Field 0 names the protocol, the pseudo-terminal path from Link() and the 115200 rate that
    // WriteFiles puts in the settings.
    EXPECT_EQ(form->StatusText(0), QStringLiteral(" Подключение: Протокол ДОРВИ (Порт: %1 / 115200)")
                                       .arg(QString::fromStdString(Link().string())));
}

TEST_F(MainWindowPlant, AnEditedStepIsWrittenToTheController) {
    SelectZone("Зона 1");
    // Clicking row 2 of the program grid makes the window read program 2 from controller 0x01 into
    // the step grid.
    Click(form->StringGridP(), 2, 0);
    ASSERT_TRUE(WaitFor([&] { return Cell(form->StringGridS(), 4, 1) == QStringLiteral("0300 °C"); }))
        << "the visible steps of program 2 are read";
    EXPECT_EQ(Cell(form->StringGridS(), 4, 2), QStringLiteral("999 мин."));
    // The new temperature replaces step 4's. No prompt may appear, so the value was accepted
    // without an error box.
    TypeIntoCell(form->StringGridS(), 4, 1, QStringLiteral("1200"));
    EXPECT_TRUE(prompts.shown.isEmpty());

    // The controller runs the step as written: it heats at full power to 1200 °C and holds there.
    ASSERT_EQ(plant->Command("start 0x01 2 4"), "ok");
    EXPECT_TRUE(WaitForPlant(1, [](const std::string& line) { return Temperature(line) >= 1199.5; }));
    EXPECT_TRUE(WaitFor([&] { return Cell(form->StringGridS(), 4, 1) == QStringLiteral("1200 °C"); }));
}

TEST_F(MainWindowPlant, F9StartsTheChosenProgramAndF10StopsIt) {
    SelectZone("Зона 2");
    // F9 acts on the chosen program and step, so both are clicked before the key.
    Click(form->StringGridP(), 1, 0);
    Click(form->StringGridS(), 1, 1);
    ASSERT_TRUE(WaitFor([&] { return form->Panel().StartButton()->isEnabled(); }));
    Key(Qt::Key_F9);
    // The plant reports program 1, step 1 heating. The tree text then ends with the heating word,
    // and Start stays disabled while the program runs.
    EXPECT_TRUE(WaitForPlant(2, [](const std::string& line) {
        return Contains(line, "program=1 step=1") && Contains(line, "phase=heating");
    }));
    ASSERT_TRUE(WaitFor([&] { return Item("Зона 2")->text(0).endsWith(QStringLiteral("НАГР.")); }));
    EXPECT_FALSE(form->Panel().StartButton()->isEnabled());
    Key(Qt::Key_F10);
    // F10 puts controller 0x02 back in the waiting phase.
    EXPECT_TRUE(WaitForPlant(2, [](const std::string& line) { return Contains(line, "phase=waiting"); }));
}

class MainWindowConfirmStart : public MainWindowPlant {
  protected:
    // The same plant and devices, with ConfirmStart=1 so that each start asks first.
    void SetUp() override { Open({"ReadOnly=0", "ConfirmStart=1"}); }
};

TEST_F(MainWindowConfirmStart, F9AndTheStartButtonAskFirst) {
    SelectZone("Зона 2");
    Click(form->StringGridP(), 1, 0);
    Click(form->StringGridS(), 1, 1);
    ASSERT_TRUE(WaitFor([&] { return form->Panel().StartButton()->isEnabled(); }));
    // The first question is cancelled: with ok false, RecordingPrompts returns false.
    prompts.ok = false;
    Key(Qt::Key_F9);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0],
              QStringLiteral("Подтверждение | Пуск программы 01 со ступени 01 на «Зона 2»?"));
    // The device's command queue is checked rather than the plant. A start that had only been
    // queued would not yet show in plantsim's status lines.
    const auto queue = form->Console().Selected()->device->Queue().Snapshot();
    EXPECT_TRUE(std::none_of(queue.begin(), queue.end(), [](const CCommand& c) { return c.Code == kStart; }))
        << "Cancel starts nothing";

    prompts.ok = true;
    // The Start button goes through the same question, so the count rises to 2. Answered with OK,
    // the program begins.
    QTest::mouseClick(form->Panel().StartButton(), Qt::LeftButton);
    EXPECT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(WaitForPlant(2, [](const std::string& line) {
        return Contains(line, "program=1 step=1") && Contains(line, "phase=heating");
    }));
}

TEST_F(MainWindowPlant, F12AsksAndOkClosesInOrder) {
    // A first reading of zone 1 ensures the window is live before the close is tried.
    ASSERT_TRUE(WaitFor([&] { return Item("Зона 1")->text(0).contains(QStringLiteral("450")); }));
    QLineEdit* detail = form->Record().Combo(kDetailField)->lineEdit();
    // Typed into the detail combo's line editor. The current group's Detail already holds the
    // text, with no Enter pressed.
    window_testing::TypeText(detail, QStringLiteral("Вал 7"));
    EXPECT_EQ(form->Console().CurrentGroup()->Detail.Get(), "Вал 7");

    // The first F12 is cancelled: the window, the UI timer and the kernel's polling must all
    // survive the refusal.
    prompts.ok = false;
    Key(Qt::Key_F12);
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("Внимание | Программа будет завершена.")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Console().Timers().Ui().Enabled()) << "Cancel keeps every timer";
    EXPECT_TRUE(form->Console().Kernel()->Polling());

    // The spy is attached before the second F12 so Closed is counted. After OK the form is hidden
    // and the kernel is gone.
    QSignalSpy closed(form.get(), &TMainForm::Closed);
    prompts.ok = true;
    Key(Qt::Key_F12);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Console().Kernel(), nullptr);

    // error.log is read as CP1251. Its first line must hold the start entry and its last line the
    // shutdown entry.
    const auto log = e2e::ReadCp1251Lines(dir / "error.log").lines;
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log.front().find(" : Запуск приложения."), std::string::npos) << log.front();
    EXPECT_NE(log.back().find(" : Завершение работы."), std::string::npos) << log.back();
    // A Devices.bak file is taken as the sign that Devices.set was rewritten on close.
    EXPECT_TRUE(std::filesystem::exists(dir / "Devices.bak")) << "Devices.set was written";
    const auto settings = e2e::ReadCp1251Lines(dir / "thermodesk.ini").lines;
    const auto has = [&](const std::string& line) {
        return std::find(settings.begin(), settings.end(), line) != settings.end();
    };
    // The detail typed earlier is saved in the settings file as a key with an empty value, next to
    // a WindowCW entry.
    EXPECT_TRUE(has("Вал 7=")) << "the history list";
    EXPECT_TRUE(std::any_of(settings.begin(), settings.end(),
                            [](const std::string& l) { return l.rfind("WindowCW=", 0) == 0; }));
}

TEST_F(MainWindowPlant, ASecondStartOfTheSameProgramBringsThisWindowForward) {
    // A copy of its own, so that no other test's program answers for this path.
    const auto copy = dir / "bin" / "thermodesk";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(std::filesystem::path(e2e::BinDir()) / "thermodesk", copy);
    desktop::SingleInstance instance(QString::fromStdString(copy.string()));
    // The test needs false here: no other instance was woken, and this object listens for the
    // second start.
    ASSERT_FALSE(instance.WakeRunningInstanceOrListen());
    // Woken is wired to RestoreFromTray, so the second process's wake-up is what brings the
    // minimized window back.
    QObject::connect(&instance, &desktop::SingleInstance::Woken, form.get(), &TMainForm::RestoreFromTray);
    form->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return form->isMinimized() || form->isHidden(); }));

    QProcess second;
    // The second start of the same copy must exit normally with code 0. The window then shows, not
    // minimized and not in the tray.
    second.start(QString::fromStdString(copy.string()), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return form->isVisible() && !form->isMinimized(); }));
    EXPECT_FALSE(form->Console().InTray());
}

}  // namespace
