/*
 * Tests ArchiveScanner walking a temporary folder of ThermoDesk protocol headers into an
 * ArchiveList. It covers which paths are candidates, subfolder walking, detail and operation masks
 * joined by AND or OR, and rows ordered as they arrive. It also covers how a scan ends on a
 * workbook error, a stop request, a held list, a nested call, a link loop and a FIFO. The fixture
 * writes each header with its relative path as the device text, so Devices() shows which files
 * were listed and in what order.
 */
#include "trendscope/archive/ArchiveScan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"

namespace {

using namespace trendscope;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope_test::HeaderTexts;

// Each test gets a fresh temporary folder, list, filter, settings and scanner, with default
// settings and filter unless the test changes them.
class ArchiveScanTest : public ::testing::Test {
  protected:
    TempDir dir;
    ArchiveList list;
    ArchiveFilter filter;
    ScanSettings settings;
    ArchiveScanner scanner;

    // Parent folders are created first, so nested paths such as "one/two/three/deep.txt" can be
    // written in one call.
    void Protocol(const std::string& relative, const std::string& detail, const std::string& start,
                  const std::string& operation = "Закалка") {
        HeaderTexts texts;
        texts.detail = detail;
        texts.start = start;
        texts.operation = operation;
        texts.device = relative;
        std::filesystem::create_directories((dir / relative).parent_path());
        WriteFileBytes(dir / relative, trendscope_test::ThermoDeskHeader(texts));
    }
    // The list is cleared before every scan, so repeated scans in one test do not pile up rows.
    // The pacer and the per-row callback are passed through unchanged.
    ScanOutcome Scan(YieldPacer* pacer = nullptr, const ArchiveScanner::RowAdded& added = {}) {
        list.Clear();
        return scanner.ScanArchive(dir.Path().string(), list, filter, settings, pacer, added);
    }
    std::vector<std::string> Devices() const {
        std::vector<std::string> devices;
        for (std::size_t row = 0; row < list.RowCount(); ++row) devices.push_back(list.Row(row).Device);
        return devices;
    }
};

TEST_F(ArchiveScanTest, AlarmFilesAndOtherKindsAreNotListed) {
    Protocol("a.csv", "Вал", "05.03.2013 / 14:07:09");
    Protocol("alarms-1.csv", "Вал", "05.03.2013 / 14:07:09");
    Protocol("b.doc", "Вал", "05.03.2013 / 14:07:09");
    EXPECT_TRUE(Scan().WorkbookError.empty());
    // The alarm file and the .doc file hold valid headers too, so leaving them out rests on the
    // path alone.
    EXPECT_EQ(Devices(), std::vector<std::string>{"a.csv"});
    EXPECT_EQ(list.Row(0).FilePath, (dir / "a.csv").string());
}

// The test applies to the whole path, ignoring case. A ".csv", ".txt" or ".xls" anywhere, even in
// a folder name or before ".bak", makes a candidate, and "alarms" anywhere, even in a folder name,
// rules one out.
TEST_F(ArchiveScanTest, CandidatePaths) {
    EXPECT_TRUE(IsCandidatePath("/x/A.CSV"));
    EXPECT_TRUE(IsCandidatePath("/x/old.TXT.bak"));
    EXPECT_TRUE(IsCandidatePath("/x/y.xls"));
    EXPECT_TRUE(IsCandidatePath("/x.csv.d/readme"));
    EXPECT_FALSE(IsCandidatePath("/x/ALARMS-2013.csv"));
    EXPECT_FALSE(IsCandidatePath("/alarms-old/a.csv"));
    EXPECT_FALSE(IsCandidatePath("/x/a.doc"));
}

TEST_F(ArchiveScanTest, SubfoldersAreWalkedOnlyWhenAsked) {
    Protocol("top.csv", "", "01.01.2013 / 00:00:00");
    Protocol("one/mid.csv", "", "02.01.2013 / 00:00:00");
    Protocol("one/two/three/deep.txt", "", "03.01.2013 / 00:00:00");
    settings.BrowseSubFolders = false;
    Scan();
    EXPECT_EQ(Devices(), std::vector<std::string>{"top.csv"});
    settings.BrowseSubFolders = true;
    Scan();
    // The order is newest start first, not walk order: deep (03.01), then mid (02.01), then top
    // (01.01).
    EXPECT_EQ(Devices(), (std::vector<std::string>{"one/two/three/deep.txt", "one/mid.csv", "top.csv"}));
}

TEST_F(ArchiveScanTest, FilterByMasksWithAndOr) {
    Protocol("1.csv", "Вал 12", "01.01.2013 / 00:00:00", "Отпуск");
    Protocol("2.csv", "ВАЛИК", "02.01.2013 / 00:00:00", "Закалка");
    Protocol("3.csv", "Ось", "03.01.2013 / 00:00:00", "Отпуск");
    filter.DetailFilter = "Вал*";
    Scan();
    EXPECT_EQ(Devices(), (std::vector<std::string>{"2.csv", "1.csv"}));
    filter.FilterAnd = false;  // the empty operation mask matches, so nothing is filtered out
    Scan();
    EXPECT_EQ(list.RowCount(), 3u);
    filter.OperationFilter = "отп*";
    filter.DetailFilter = "ВАЛИК";
    Scan();
    // With OR, "отп*" matches 1.csv and 3.csv and "ВАЛИК" matches 2.csv, so all three are listed.
    EXPECT_EQ(Devices(), (std::vector<std::string>{"3.csv", "2.csv", "1.csv"}));
    filter.FilterAnd = true;
    Scan();
    // With AND, no file has both an operation starting "отп" and the detail "ВАЛИК".
    EXPECT_TRUE(Devices().empty());
}

TEST_F(ArchiveScanTest, RowsAreOrderedWhileTheyArrive) {
    for (int day = 1; day <= 9; ++day) {
        Protocol("p" + std::to_string(day) + ".csv", "",
                 "0" + std::to_string((day * 4) % 9 + 1) + ".01.2013 / 00:00:00");
    }
    std::vector<std::size_t> counts;
    // The callback runs after each added row and checks that the whole list is already descending.
    // Rows are therefore placed as they arrive, not sorted at the end.
    Scan(nullptr, [&](std::size_t rows) {
        counts.push_back(rows);
        for (std::size_t row = 1; row < list.RowCount(); ++row) {
            EXPECT_GE(*StartTimeOf(list.Row(row - 1).StartText), *StartTimeOf(list.Row(row).StartText));
        }
    });
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(FoundProtocolsText(9), " найдено протоколов: 9");
}

TEST_F(ArchiveScanTest, AWorkbookErrorEndsTheScanAndLeavesItReusable) {
    Protocol("a.csv", "", "01.01.2013 / 00:00:00");
    Protocol("sub/b.csv", "", "02.01.2013 / 00:00:00");
    std::filesystem::create_directories(dir / "sub/old.xls.d");
    // The file lies below a folder whose name holds ".xls", so it is a candidate and is read as a
    // workbook. Its content is not one, and the outcome's error names it.
    WriteFileBytes(dir / "sub/old.xls.d/c.csv", "not a workbook");
    const ScanOutcome outcome = Scan();
    EXPECT_NE(outcome.WorkbookError.find("c.csv"), std::string::npos);
    // Whether a.csv and sub/b.csv were reached before the bad file depends on walk order, hence at
    // most two rows.
    EXPECT_LE(list.RowCount(), 2u);  // what was found before the error stays
    EXPECT_FALSE(scanner.ScanRunning());
    // A folder choice is granted at once, so the error path also cleared the running state.
    EXPECT_TRUE(scanner.RequestFolderChoice());  // not deferred for ever
}

TEST_F(ArchiveScanTest, StopFromTheYieldEndsTheWalkAndDefersTheFolderChoice) {
    for (int i = 0; i < 20; ++i) Protocol("p" + std::to_string(i) + ".csv", "", "01.01.2013 / 00:00:00");
    int yields = 0;
    bool choiceNow = true;
    // The callback is reached during the walk. On its third call it requests a folder choice while
    // the scan is running.
    YieldPacer pacer(
        [&] {
            if (++yields == 3) choiceNow = scanner.RequestFolderChoice();
        },
        1, std::chrono::milliseconds(0));
    const ScanOutcome outcome = Scan(&pacer);
    EXPECT_FALSE(choiceNow);  // a scan was running: the choice waits for it
    // Three rows for three callbacks: the walk stops right after the callback that asked for the
    // choice.
    EXPECT_EQ(list.RowCount(), 3u);
    EXPECT_TRUE(outcome.ChooseFolderNow);
    EXPECT_FALSE(scanner.FolderChangePending());
    EXPECT_TRUE(scanner.StopRequested());
    // The stop request stays set until EndFolderChoice. After that, a scan lists all 20 files.
    scanner.EndFolderChoice();
    Scan();
    EXPECT_EQ(list.RowCount(), 20u);
}

// Regression: a cancelled folder chooser left the stop request set, so every later scan listed nothing.
TEST_F(ArchiveScanTest, AFolderChoiceWithoutAFolderDoesNotStopLaterScans) {
    for (int i = 0; i < 6; ++i) Protocol("p" + std::to_string(i) + ".csv", "", "01.01.2013 / 00:00:00");
    Scan();
    ASSERT_EQ(list.RowCount(), 6u);
    ASSERT_TRUE(scanner.RequestFolderChoice());  // no scan running: the chooser opens now
    scanner.BeginFolderChoice();
    scanner.EndFolderChoice();  // ... and is cancelled
    EXPECT_FALSE(scanner.StopRequested());
    Scan();
    EXPECT_EQ(list.RowCount(), 6u);
    // Even a chooser that never reported back cannot stop the next scan that is not nested.
    ASSERT_TRUE(scanner.RequestFolderChoice());
    Scan();
    EXPECT_EQ(list.RowCount(), 6u);
}

// Regression: a rescan from inside a read would add rows to a list that the read holds.
TEST_F(ArchiveScanTest, AHeldListIsNeitherClearedNorScanned) {
    Protocol("a.csv", "", "01.01.2013 / 00:00:00");
    Scan();
    ASSERT_EQ(list.RowCount(), 1u);
    {
        // While the Hold exists, Clear returns false and ScanArchive reports Refused without
        // touching the rows.
        const ArchiveList::Hold hold(list);
        EXPECT_FALSE(list.Clear());
        EXPECT_TRUE(scanner.ScanArchive(dir.Path().string(), list, filter, settings).Refused);
        EXPECT_EQ(list.RowCount(), 1u);
    }
    EXPECT_TRUE(list.Clear());
    // The list was emptied just above, so the one row comes from this accepted scan.
    EXPECT_FALSE(scanner.ScanArchive(dir.Path().string(), list, filter, settings).Refused);
    EXPECT_EQ(list.RowCount(), 1u);
}

TEST_F(ArchiveScanTest, NoNestedScanFromTheYield) {
    Protocol("a.csv", "", "01.01.2013 / 00:00:00");
    ArchiveList other;
    // The callback tries a second scan into another list. It is expected to be refused, leaving
    // that list empty while the outer scan completes.
    YieldPacer pacer([&] { scanner.ScanArchive(dir.Path().string(), other, filter, settings); }, 1,
                     std::chrono::milliseconds(0));
    Scan(&pacer);
    EXPECT_EQ(list.RowCount(), 1u);
    EXPECT_EQ(other.RowCount(), 0u);
}

TEST_F(ArchiveScanTest, LinksBackUpTheTreeAndSpecialFilesDoNotHang) {
    Protocol("a/p.csv", "", "01.01.2013 / 00:00:00");
    // The link points back to the top folder. The FIFO's name makes it a candidate, and a plain
    // read of a FIFO with no writer would block.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "a/loop");
    ASSERT_EQ(::mkfifo((dir / "fifo.csv").c_str(), 0600), 0);
    Scan();
    // The loop is entered once below the top folder and stops where it meets its ancestor.
    EXPECT_GE(list.RowCount(), 1u);
    // At most two rows: a/p.csv may be listed again once through a/loop.
    EXPECT_LE(list.RowCount(), 2u);
}

TEST_F(ArchiveScanTest, MissingFolderGivesAnEmptyList) {
    list.Clear();
    // A missing folder lists nothing and leaves no scan marked as running.
    scanner.ScanArchive((dir / "none").string(), list, filter, settings);
    EXPECT_EQ(list.RowCount(), 0u);
    EXPECT_FALSE(scanner.ScanRunning());
}

}  // namespace
