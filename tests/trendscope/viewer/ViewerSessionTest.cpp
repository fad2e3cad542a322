/*
 * Runs ViewerSession without any widgets. RecordingObserver counts its notifications and
 * ScriptedDialogs answers its questions. The session's yield hook calls onYield, so a test can act
 * in the middle of a scan or a file read, as the window's event loop would. Each test writes
 * protocols under "archive", calls Start, which makes the first activation scan, and then drives
 * the session.
 */
#include "trendscope/viewer/ViewerSession.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/print/PrintLayout.h"
#include "trendscope/viewer/FolderRules.h"

namespace {

using namespace trendscope;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Only counts or stores what the session reports. Swatch changes are ignored.
struct RecordingObserver final : ViewerObserver {
    int resets = 0, inserts = 0, charts = 0, grew = 0, closes = 0;
    std::string found;
    void RowsReset() override { ++resets; }
    void RowInserted(std::size_t) override { ++inserts; }
    void SwatchesChanged() override {}
    void ChartChanged() override { ++charts; }
    void CurvesGrew() override { ++grew; }
    void FoundTextChanged(const std::string& text) override { found = text; }
    void CloseNow() override { ++closes; }
};

// Unlike the UI driver's version, this one queues optional answers, so a queued nullopt scripts a
// cancel. Colour requests always return 0xFF0000, and the PDF and CSV choosers always cancel.
struct ScriptedDialogs final : ViewerDialogs {
    std::deque<std::optional<std::string>> folders;  // answers of the folder chooser, in turn
    int choosers = 0;
    bool confirm = true;
    std::vector<std::string> messages;
    std::optional<std::string> ChooseFolder(const std::string&) override {
        ++choosers;
        if (folders.empty()) return std::nullopt;
        auto answer = folders.front();
        folders.pop_front();
        return answer;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { messages.push_back(text); }
    bool Confirm(const std::string&, const std::string&) override { return confirm; }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return 0xFF0000; }
    std::optional<std::string> ChoosePdfFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseCsvFile(const std::string&) override { return std::nullopt; }
};

class ViewerSessionTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingObserver observer;
    ScriptedDialogs dialogs;
    // Set before or after Start. The hook reads it afresh on each yield.
    std::function<void()> onYield;  // what the "window" does while a read or scan lets it run
    std::unique_ptr<ViewerSession> session;

    void SetUp() override { std::filesystem::create_directory(dir / "archive"); }

    // A protocol in the archive: `rows` rows a minute apart from `hour`:00.
    std::string Protocol(const std::string& name, const std::string& detail, int hour, int rows = 30) {
        trendscope_test::HeaderTexts texts;
        texts.detail = detail;
        texts.start = "05.03.2013 / " + std::to_string(hour) + ":00:00";
        std::string bytes = trendscope_test::ThermoDeskHeader(texts);
        for (int i = 0; i < rows; ++i)
            bytes += trendscope_test::ThermoDeskRow({5, 3, 2013, hour + i / 60, i % 60, 0}, 100 + i, 0);
        const auto path = dir / "archive" / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path, bytes);
        return path.string();
    }
    void Start() {
        ViewerSettings settings;
        settings.ProtocolDir = "archive/";
        session = std::make_unique<ViewerSession>(
            settings, dir.Path().string(), observer, dialogs,
            [this] {
                // The hook checks onYield each time, so an empty hook lets the session run
                // undisturbed.
                if (onYield) onYield();
            },
            CurvePointsFactory{}, YieldPacing{1, std::chrono::milliseconds(0)});
        // The first activation starts the scan. In these tests it runs to completion before Start
        // returns.
        session->Activated();
    }
    std::vector<std::string> Details() const {
        std::vector<std::string> details;
        for (std::size_t row = 0; row < session->Archive().RowCount(); ++row)
            details.push_back(session->Archive().Row(row).Detail);
        return details;
    }
};

TEST_F(ViewerSessionTest, TheFirstActivationListsTheArchiveNewestFirst) {
    Protocol("a.csv", "Вал 1", 10);
    Protocol("sub/b.csv", "Вал 2", 12);
    Protocol("c.txt", "Шестерня", 11);
    Start();
    // Rows are ordered by start time, newest first (12:00, 11:00, 10:00), whatever the subfolder
    // or extension.
    EXPECT_EQ(Details(), (std::vector<std::string>{"Вал 2", "Шестерня", "Вал 1"}));
    EXPECT_EQ(observer.found, " найдено протоколов: 3");
    // The row count is unchanged, so the archive was not scanned a second time.
    session->Activated();  // later activations do not scan again
    EXPECT_EQ(session->Archive().RowCount(), 3u);
}

TEST_F(ViewerSessionTest, FilterWithAndOrAndItsReset) {
    Protocol("a.csv", "Вал 1", 10);
    Protocol("b.csv", "ВАЛИК", 11);
    Protocol("c.csv", "Шестерня", 12);
    Start();
    ArchiveFilter filter;
    // The mask matches without regard to case, so both "Вал 1" and "ВАЛИК" match. ВАЛИК starts
    // later and comes first.
    filter.DetailFilter = "вал*";
    session->ApplyFilter(filter);
    EXPECT_EQ(Details(), (std::vector<std::string>{"ВАЛИК", "Вал 1"}));
    filter.OperationFilter = "Отпуск";
    session->ApplyFilter(filter);
    // None of these headers carries that operation, so AND matches nothing.
    EXPECT_TRUE(Details().empty());
    filter.FilterAnd = false;
    session->ApplyFilter(filter);
    // With OR, the two detail matches return.
    EXPECT_EQ(Details().size(), 2u);
    session->ClearFilter();
    EXPECT_EQ(Details().size(), 3u);
}

// Regression (the report): the first scan lists 6; "Выбрать каталог" and cancel; then the
// filter's "ОК" listed nothing.
TEST_F(ViewerSessionTest, ACancelledFolderChoiceLeavesLaterScansWhole) {
    for (int i = 0; i < 6; ++i) Protocol("p" + std::to_string(i) + ".csv", "", 10 + i);
    Start();
    ASSERT_EQ(session->Archive().RowCount(), 6u);
    session->ChooseFolderClicked();
    EXPECT_EQ(dialogs.choosers, 1);
    // An empty filter rescans the folder that was kept, and all six protocols are listed again.
    session->ApplyFilter({});
    EXPECT_EQ(session->Archive().RowCount(), 6u);
}

TEST_F(ViewerSessionTest, AFolderChosenDuringAScanOpensTheChooserOnceAfterIt) {
    for (int i = 0; i < 40; ++i) Protocol("p" + std::to_string(i) + ".csv", "", 10);
    // This path climbs out of "archive", so x.csv lands in dir/other, outside the first scan.
    Protocol("../other/x.csv", "другой", 9);
    dialogs.folders.push_back((dir / "other").string());
    int yields = 0;
    onYield = [&] {
        // The click arrives on the second yield, while the 40-file scan is still running.
        if (++yields == 2) session->ChooseFolderClicked();
    };
    Start();
    // The chooser opened only once, after the scan. The chosen folder was then stored relative to
    // dir ("other/") and scanned, listing just its own protocol.
    EXPECT_EQ(dialogs.choosers, 1);
    EXPECT_EQ(session->Settings().ProtocolDir, "other/");
    EXPECT_EQ(Details(), std::vector<std::string>{"другой"});
}

// Regression: a rebuild of the list from inside a read destroyed the protocol under the read.
TEST_F(ViewerSessionTest, ARebuildAskedForDuringAReadWaitsForTheRead) {
    // 600 rows make the read of big.csv yield many times. The filter is applied on the first yield
    // only.
    Protocol("big.csv", "Вал", 10, 600);
    Protocol("small.csv", "Шестерня", 11);
    Start();
    bool asked = false;
    onYield = [&] {
        if (asked) return;
        asked = true;
        ArchiveFilter filter;
        filter.DetailFilter = "Шест*";
        session->ApplyFilter(filter);  // filter "ОК" while the file is read
        // Still two rows, so the rebuild has not happened yet and the protocol being read stays in
        // place.
        EXPECT_EQ(session->Archive().RowCount(), 2u);
    };
    // Row 1 is big.csv, because it starts at 10:00 and sorts after small.csv.
    session->ToggleChart(1);  // big.csv, the older one
    EXPECT_TRUE(asked);
    EXPECT_EQ(Details(), std::vector<std::string>{"Шестерня"});  // rebuilt once the read was over
    // After the deferred rebuild, big.csv is filtered out and no chart remains drawn.
    EXPECT_FALSE(session->Archive().AnyDrawn());
}

TEST_F(ViewerSessionTest, ACloseDuringAScanWaitsForTheScanToStop) {
    for (int i = 0; i < 30; ++i) Protocol("p" + std::to_string(i) + ".csv", "", 10);
    bool mayClose = true;
    int yields = 0;
    onYield = [&] {
        // Asks to close on the second yield of the 30-file scan.
        if (++yields == 2) mayClose = session->RequestClose();
    };
    Start();
    // The request is refused at first. Once the scan has stopped, the session calls CloseNow
    // exactly once, and the scan has listed fewer than all 30 files.
    EXPECT_FALSE(mayClose);
    EXPECT_EQ(observer.closes, 1);
    EXPECT_LT(session->Archive().RowCount(), 30u);
    // With the scan over, a new request is granted at once.
    EXPECT_TRUE(session->RequestClose());
}

TEST_F(ViewerSessionTest, ChartsPopupAndShift) {
    Protocol("a.csv", "Вал", 10);
    Protocol("b.csv", "Ось", 11);
    Protocol("one.csv", "Одна", 12, 1);
    Start();
    // Rows run newest first: "Одна" (12:00), "Ось" (11:00), "Вал" (10:00).
    session->PickRow(2);
    EXPECT_EQ(session->Details()[2], "Деталь: Вал");
    PopupState popup = session->OpenPopup();
    EXPECT_TRUE(popup.addChart);
    EXPECT_FALSE(popup.removeAll);
    session->ToggleChart(2);
    popup = session->OpenPopup();
    EXPECT_FALSE(popup.addChart);
    EXPECT_TRUE(popup.removeChart && popup.changeColor && popup.removeAll);
    session->ChangeColorOfRow(2);
    EXPECT_EQ(session->Current()->Color, 0xFF0000u);
    // Row 0 has a single record, so drawing it is refused and the one message is shown.
    session->ToggleChart(0);  // one record: refused with the message
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], kTooFewRecordsMessage);
    // In absolute time, shifting leaves the first point where it is.
    session->Shift(+1);  // absolute time: nothing moves
    const double start = session->Current()->Chart->Points->At(0).x;
    session->SetRelativeTime(true);
    EXPECT_EQ(session->Current()->Color, 0xFF0000u);  // kept through the time switch
    session->Shift(+1);
    // In relative time, the curve starts at 0. A shift of +1 moves it right, and a shift of 0
    // brings it back.
    EXPECT_GT(session->Current()->Chart->Points->At(0).x, 0);
    session->Shift(0);
    EXPECT_EQ(session->Current()->Chart->Points->At(0).x, 0);
    EXPECT_NE(start, 0);
    session->RemoveAllCharts();
    EXPECT_FALSE(session->OpenPopup().removeAll);
}

TEST_F(ViewerSessionTest, DeletingAFileAsksRemovesItsChartAndRebuilds) {
    const std::string a = Protocol("a.csv", "Вал", 10);
    Protocol("b.csv", "Ось", 11);
    Start();
    // Rows are "Ось" then "Вал", so row 1 is a.csv.
    session->ToggleChart(1);
    ASSERT_TRUE(session->Archive().AnyDrawn());
    dialogs.confirm = false;
    // A declined confirmation leaves the file in place.
    session->DeleteFileOfRow(1);
    EXPECT_TRUE(std::filesystem::exists(a));
    dialogs.confirm = true;
    session->DeleteFileOfRow(1);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(Details(), std::vector<std::string>{"Ось"});
    EXPECT_FALSE(session->Archive().AnyDrawn());
}

TEST_F(ViewerSessionTest, TheSettingsFormShowsMarginsFromThePaperEdge) {
    Protocol("a.csv", "Вал", 10);
    Start();
    // 600 dots per inch (24 per program millimetre), a left offset of 100 dots: 4 mm.
    const PrinterGeometry printer = PrinterGeometry::FromPrinter(6000, 4000, 600, 600, 100, 50);
    SettingsForm form = session->SettingsFormFor(printer);
    EXPECT_EQ(form.minimumX, 4);
    EXPECT_EQ(form.left, 4);
    form.left = 14;
    form.bottom = 12;
    form.fontSize = 20;
    session->ApplySettingsForm(form, printer);
    // The form counts from the paper edge, but the stored margins count from the printable area:
    // left 14 − 4 = 10 and bottom 12 − 2 = 10.
    EXPECT_EQ(session->Settings().PrintMargins.Left, 10);
    EXPECT_EQ(session->Settings().PrintMargins.Bottom, 10);
    EXPECT_EQ(session->Settings().FontSize, 20);
    // Reading the form back adds the offset again, so the left margin shows 14.
    EXPECT_EQ(session->SettingsFormFor(printer).left, 14);
    const int resets = observer.resets;
    session->ApplySettingsForm(form, printer);  // the same folder: no new scan
    // No RowsReset was reported, so the unchanged folder was not scanned again.
    EXPECT_EQ(observer.resets, resets);
    form.folder = "missing/";
    session->ApplySettingsForm(form, printer);
    ASSERT_FALSE(dialogs.messages.empty());
    // A missing folder is reported, and the stored folder stays "archive/".
    EXPECT_EQ(dialogs.messages.back(), MissingFolderMessage("missing/"));
    EXPECT_EQ(session->Settings().ProtocolDir, "archive/");
    std::filesystem::create_directory(dir / "empty");
    form.folder = "empty/";
    // An existing empty folder is accepted and scanned, leaving no rows.
    session->ApplySettingsForm(form, printer);
    EXPECT_EQ(session->Settings().ProtocolDir, "empty/");
    EXPECT_EQ(session->Archive().RowCount(), 0u);
}

}  // namespace
