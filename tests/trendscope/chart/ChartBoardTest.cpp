/*
 * Tests ChartBoard, which draws protocols from an ArchiveList as curves and builds the ChartView
 * painted from them. It covers palette colours, numbered titles and labels, value axes from
 * NiceMaximum, paging and zoom, relative time and shifts, and second curves. It also covers user
 * scales, calls made from a YieldPacer during a read, and protocols that grow on disk. The fixture
 * writes protocol files into a temporary folder and adds their headers to the archive. The board
 * then draws the stored CProtocol and keeps the curve in its Chart. GrowingProtocolTest appends to
 * one file and calls ReadNewRows.
 */
#include "trendscope/chart/ChartBoard.h"
#include "trendscope/chart/CurvePalette.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/archive/ArchiveScan.h"
#include "trendscope/chart/NiceMaximum.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/Workbook.h"

namespace {

using namespace trendscope;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope_test::Stamp;

// board is declared after archive because members are initialised in declaration order, and the
// board is built over the archive.
class ChartBoardTest : public ::testing::Test {
  protected:
    TempDir dir;
    ArchiveList archive;
    ChartBoard board{archive};

    // A protocol of `rows` rows, one every `spacing` seconds, working temperature base + i, auxiliary 10 + i.
    CProtocol& Protocol(const std::string& name, int rows, double base, int startHour = 10,
                        int spacing = 60) {
        std::string bytes = trendscope_test::ThermoDeskHeader({});
        for (int i = 0; i < rows; ++i) {
            const int second = i * spacing;
            // Worked example: with spacing 60, row i = 61 is at 3660 s, which is startHour + 1,
            // minute 1, second 0.
            const Stamp at{5, 3, 2013, startHour + second / 3600, second / 60 % 60, second % 60};
            bytes += trendscope_test::ThermoDeskRow(at, base + i, 10 + i);
        }
        WriteFileBytes(dir / name, bytes);
        // Add returns a reference to the protocol stored in the archive, and the tests keep that
        // reference.
        return archive.Add(ReadProtocolHeader((dir / name).string()));
    }
};

TEST_F(ChartBoardTest, AProtocolWithOneRecordIsNotDrawn) {
    CProtocol& one = Protocol("one.csv", 1, 100);
    EXPECT_EQ(board.AddChart(one), AddChartResult::TooFewRecords);
    EXPECT_FALSE(one.IsDrawn());
    EXPECT_EQ(one.Color, kWhite);
    // The refused protocol stays white, and the board has no axis points at all.
    EXPECT_EQ(board.Paging().AxisPoints(), 0);
}

TEST_F(ChartBoardTest, OneProtocolDrawnBlackWithItsOwnTitle) {
    CProtocol& p = Protocol("p.csv", 100, 900);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    EXPECT_EQ(board.AddChart(p), AddChartResult::AlreadyDrawn);
    // A single curve is drawn black instead of taking a palette colour. A refresh returns it to
    // black as well, as a later test shows.
    EXPECT_EQ(p.Color, 0x000000u);
    const ChartView view = board.View();
    ASSERT_EQ(view.curves.size(), 1u);
    EXPECT_EQ(view.curves[0].title, "p");
    EXPECT_EQ(view.valueMin, 0);
    // The values run from 900 to 999, and the axis top is NiceMaximum of the largest value, not
    // the value itself.
    EXPECT_EQ(view.valueMax, 1200);  // largest value 999
    EXPECT_EQ(board.MaxValue(), 999);
    EXPECT_EQ(view.timeFormat, "hh:mm dd.mm.yy");
    EXPECT_EQ(view.pageText, "1 / 1");
    EXPECT_EQ(view.titleLines.front(), "Печь 1 / Зона 1");
    EXPECT_EQ(view.titleLines.back(), "");
    EXPECT_EQ(view.time.from, view.curves[0].points->At(0).x);
    EXPECT_TRUE(board.CurveLabels({view.time.from, view.time.to, 0, 1000}).empty());  // one curve: no labels
    EXPECT_TRUE(board.ZoomIn());
    // One zoom-in leaves a page of 83 of the 100 points, so there are now two pages.
    EXPECT_EQ(board.Paging().PageSize(), 83);
    EXPECT_EQ(board.View().pageText, "1 / 2");
}

TEST_F(ChartBoardTest, TwoProtocolsAreNumbered) {
    CProtocol& a = Protocol("a.csv", 30, 100);
    CProtocol& b = Protocol("b.csv", 20, 500);
    ASSERT_EQ(board.AddChart(b), AddChartResult::Added);
    ASSERT_EQ(board.AddChart(a), AddChartResult::Added);
    const ChartView view = board.View();
    ASSERT_EQ(view.titleLines.size(), 3u);
    // a comes first in the archive, so it is numbered 1 even though b was drawn first.
    EXPECT_EQ(view.titleLines[0].substr(0, 4), "1 - ");  // numbered in archive order
    EXPECT_EQ(a.LabelText, "1");
    EXPECT_EQ(b.LabelText, "2");
    // The axis spans the longer protocol: a has 30 records, b has 20.
    EXPECT_EQ(board.Paging().AxisPoints(), 30);
    const auto labels = board.CurveLabels({view.time.from, view.time.to, 0, 1000});
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "1");
    EXPECT_EQ(labels[1].text, "2");
    EXPECT_GT(labels[0].value, 0);
    EXPECT_NEAR(a.Chart->LabelGap, 400, 1e-6);
}

TEST_F(ChartBoardTest, ShiftTwiceThenResetStartsAtZeroAndTheAxisStays) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    // Shifting is refused while time is absolute.
    EXPECT_FALSE(board.ShiftSeries(p, +1));  // only in relative time
    EXPECT_TRUE(board.SetRelativeTime(true).empty());
    EXPECT_EQ(board.View().timeFormat, "hh:mm");
    EXPECT_EQ(p.Chart->Points->At(0).x, 0);
    const TimeWindow before = board.View().time;
    ASSERT_TRUE(board.ShiftSeries(p, +1));
    ASSERT_TRUE(board.ShiftSeries(p, +1));
    // Each shift moves the curve by 2.5 % of the visible time window, so two shifts give 0.05 ×
    // its width.
    EXPECT_DOUBLE_EQ(p.Chart->Points->At(0).x, 2 * 0.025 * (before.to - before.from));
    ASSERT_TRUE(board.ResetShift(p));
    EXPECT_EQ(p.Chart->Points->At(0).x, 0);
    // The shift moved only the curve, so after the reset the window is where it was.
    EXPECT_EQ(board.View().time.from, before.from);
    EXPECT_EQ(board.View().time.to, before.to);
}

TEST_F(ChartBoardTest, ColourSurvivesTheTimeSwitchButNotARefresh) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    board.SetColor(p, 0xFF0000);
    board.SetRelativeTime(true);
    EXPECT_EQ(p.Color, 0xFF0000u);
    EXPECT_TRUE(board.RefreshCharts().empty());
    // RefreshCharts redraws the protocol and gives it the default black of a single curve. The
    // colour chosen at 704 is lost, but the protocol stays drawn.
    EXPECT_EQ(p.Color, 0x000000u);
    EXPECT_TRUE(p.IsDrawn());
}

TEST_F(ChartBoardTest, CurvesTakeTheFirstPaletteColourNoOtherCurveHas) {
    CProtocol& a = Protocol("a.csv", 10, 100);
    CProtocol& b = Protocol("b.csv", 10, 200);
    CProtocol& c = Protocol("c.csv", 10, 300);
    ASSERT_EQ(board.AddChart(a), AddChartResult::Added);
    ASSERT_EQ(board.AddChart(b), AddChartResult::Added);
    EXPECT_EQ(a.Color, kCurvePalette[0]);
    EXPECT_EQ(b.Color, kCurvePalette[1]);
    const ChartView view = board.View();  // a swatch before each curve's title line
    ASSERT_EQ(view.titleColors.size(), 3u);
    EXPECT_EQ(view.titleColors[0], a.Color);
    EXPECT_EQ(view.titleColors[1], b.Color);
    // There are three title lines for two curves. The last line belongs to no curve and has no
    // swatch.
    EXPECT_FALSE(view.titleColors[2]);
    board.RemoveChart(a);
    ASSERT_EQ(board.AddChart(c), AddChartResult::Added);
    EXPECT_EQ(c.Color, kCurvePalette[0]);  // the colour a gave back
    const std::vector<std::uint32_t> all(kCurvePalette.begin(), kCurvePalette.end());
    // With every palette colour in use, the choice starts again at the first colour.
    EXPECT_EQ(NextCurveColor(all), kCurvePalette[0]);
}

TEST_F(ChartBoardTest, SecondCurvesFollowTheDrawnProtocolsAndTheirShift) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    const double top = board.Axis().Maximum();
    board.SetSecondCurves(true);
    ASSERT_EQ(board.View().secondCurves.size(), 1u);
    EXPECT_EQ(board.View().secondCurves[0].points->Size(), p.Chart->Points->Size());
    // The second curve has as many points as the main one and does not raise the value axis.
    EXPECT_EQ(board.Axis().Maximum(), top);  // the other column leaves the value axis alone
    board.SetRelativeTime(true);
    ASSERT_EQ(board.View().secondCurves.size(), 1u);
    ASSERT_TRUE(board.ShiftSeries(p, +1));
    // A shifted protocol's second curve moves with it.
    EXPECT_DOUBLE_EQ(board.View().secondCurves[0].points->At(0).x, p.Chart->Points->At(0).x);
    board.RemoveChart(p);
    EXPECT_TRUE(board.View().secondCurves.empty());
    board.SetSecondCurves(false);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    // With second curves off, a protocol drawn again gets none.
    EXPECT_TRUE(board.View().secondCurves.empty());
}

TEST_F(ChartBoardTest, ValueColumnChangeReadsTheAuxiliaryColumn) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    board.SetValueColumn(1);
    // Column 1 holds the auxiliary values 10 + i, so the first point is 10 and the axis top
    // follows the largest, 19.
    EXPECT_EQ(p.Chart->Points->At(0).y, 10);
    EXPECT_EQ(board.View().valueMax, *NiceMaximum(19));
    EXPECT_EQ(board.View().titleLines[4], "Примечание:  (защитная темп.)");
}

TEST_F(ChartBoardTest, RemovingTheLastChartResetsZoomAndMaximum) {
    CProtocol& p = Protocol("p.csv", 100, 700);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    board.ZoomIn();
    board.ZoomIn();
    board.RemoveChart(p);
    EXPECT_FALSE(p.IsDrawn());
    EXPECT_EQ(p.Color, kWhite);
    EXPECT_EQ(board.Paging().ZoomFactor(), 1.0f);
    EXPECT_EQ(board.MaxValue(), 0);
    EXPECT_EQ(board.View().valueMax, 1);  // an axis never without height
    EXPECT_EQ(board.Paging().AxisPoints(), 1);
    EXPECT_EQ(board.View().timeFormat, "hh:mm");
    // Without curves the board falls back to a unit axis, one axis point, the short time format
    // and one empty title line.
    EXPECT_EQ(board.View().titleLines, std::vector<std::string>{""});
}

TEST_F(ChartBoardTest, UserScaleStaysUntilOnOneSheet) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    board.SetUserScale(50, 150);
    board.RecomputeAxes();
    EXPECT_EQ(board.View().valueMin, 50);
    EXPECT_EQ(board.View().valueMax, 150);
    ASSERT_TRUE(board.OnOneSheet());
    EXPECT_EQ(board.View().valueMin, 0);
    // "На весь лист" drops the user scale and returns to 0 up to NiceMaximum of 109, the largest
    // of the values 100 to 109.
    EXPECT_EQ(board.View().valueMax, *NiceMaximum(109));
}

TEST_F(ChartBoardTest, ClicksDuringAReadCannotDrawTwiceOrRemove) {
    CProtocol& a = Protocol("a.csv", 50, 100);
    CProtocol& b = Protocol("b.csv", 50, 100);
    ASSERT_EQ(board.AddChart(b), AddChartResult::Added);
    std::vector<AddChartResult> nested;
    YieldPacer pacer(
        [&] {
            nested.push_back(board.AddChart(a));
            board.RemoveChart(b);
            board.RemoveAllCharts();
        },
        1, std::chrono::milliseconds(0));
    ChartBoard paced(archive, 100, &pacer);
    // b was drawn by the fixture's board. Its Chart is dropped so that the paced board can draw it
    // again.
    b.Chart.reset();
    ASSERT_EQ(paced.AddChart(b), AddChartResult::Added);
    // The nested add, remove and remove-all go through the fixture's board, which shares the
    // archive, while the paced board reads. None of them takes effect: b stays drawn and a is not
    // drawn.
    EXPECT_FALSE(nested.empty());
    EXPECT_TRUE(b.IsDrawn());
    EXPECT_FALSE(a.IsDrawn());
    EXPECT_FALSE(paced.IsReading());
}

TEST_F(ChartBoardTest, PacedBoardRefusesItsOwnNestedAdd) {
    CProtocol& a = Protocol("a.csv", 50, 100);
    ChartBoard* self = nullptr;
    std::vector<AddChartResult> nested;
    YieldPacer pacer([&] { nested.push_back(self->AddChart(a)); }, 1, std::chrono::milliseconds(0));
    ChartBoard paced(archive, 100, &pacer);
    self = &paced;
    ASSERT_EQ(paced.AddChart(a), AddChartResult::Added);
    ASSERT_FALSE(nested.empty());
    // The paced board's own add, made during its read, answers Busy.
    EXPECT_EQ(nested.front(), AddChartResult::Busy);
}

TEST_F(ChartBoardTest, WorkbookErrorsLeaveTheProtocolUndrawn) {
    std::filesystem::create_directory(dir / "x.xls.d");
    // The file lies below a folder whose name holds ".xls", so it is read as a workbook. It is not
    // one, so AddChart throws, and the board is not left reading afterwards.
    WriteFileBytes(dir / "x.xls.d" / "p.csv", "not a workbook");
    auto protocol = std::make_unique<CProtocol>();
    protocol->FilePath = (dir / "x.xls.d" / "p.csv").string();
    CProtocol& p = archive.Add(std::move(protocol));
    EXPECT_THROW(board.AddChart(p), WorkbookError);
    EXPECT_FALSE(p.IsDrawn());
    EXPECT_FALSE(board.IsReading());
}

// Regression: clearing the list (filter "ОК", a delete, a folder change) from inside a read destroyed
// the protocol under the read; AddressSanitizer saw the read write into freed memory.
TEST_F(ChartBoardTest, NothingClearsOrRescansTheListUnderARead) {
    CProtocol& p = Protocol("p.csv", 300, 100);
    ArchiveScanner scanner;
    std::vector<bool> cleared;
    std::vector<bool> scanRefused;
    YieldPacer pacer(
        [&] {
            cleared.push_back(archive.Clear());
            scanRefused.push_back(scanner.ScanArchive(dir.Path().string(), archive, {}, {}).Refused);
        },
        1, std::chrono::milliseconds(0));
    ChartBoard paced(archive, 100, &pacer);
    ASSERT_EQ(paced.AddChart(p), AddChartResult::Added);
    ASSERT_FALSE(cleared.empty());
    // Every Clear made during the read returned false, and every rescan was refused.
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), true), 0);
    EXPECT_EQ(std::count(scanRefused.begin(), scanRefused.end(), false), 0);
    EXPECT_EQ(archive.RowCount(), 1u);
    // The read still delivers all 300 rows into the protocol it started on.
    EXPECT_EQ(p.Chart->Points->Size(), 300u);
    EXPECT_TRUE(archive.Clear());  // after the read the list may go
}

// A sub-zero treatment: the value axis reaches below the lowest value with the headroom the top gets,
// "На весь лист" keeps it there, and it returns to 0 once no curve goes below zero.
TEST_F(ChartBoardTest, CurvesBelowZeroTakeTheValueAxisDownWithThem) {
    // base + i for i from 0 to 29 gives values from -80 to -51. The bottom is the negated
    // NiceMaximum of the deepest magnitude, and the top stays at 0.
    CProtocol& cold = Protocol("cold.csv", 30, -80);  // -80 .. -51
    ASSERT_EQ(board.AddChart(cold), AddChartResult::Added);
    EXPECT_EQ(board.View().valueMin, -*NiceMaximum(80));
    EXPECT_EQ(board.View().valueMax, 0);
    EXPECT_EQ(board.Scale().DefaultScaleMin, -*NiceMaximum(80));
    CProtocol& hot = Protocol("hot.csv", 30, 600);
    ASSERT_EQ(board.AddChart(hot), AddChartResult::Added);
    EXPECT_EQ(board.View().valueMin, -*NiceMaximum(80));
    // Adding values from 600 to 629 raises the top and leaves the bottom where cold put it.
    EXPECT_EQ(board.View().valueMax, *NiceMaximum(629));
    ASSERT_TRUE(board.OnOneSheet());
    EXPECT_EQ(board.View().valueMin, -*NiceMaximum(80));
    board.RemoveChart(cold);
    // Once no curve goes below zero, both the view and the default scale minimum return to 0.
    EXPECT_EQ(board.View().valueMin, 0);
    EXPECT_EQ(board.Scale().DefaultScaleMin, 0);
}

// A range chosen wholly below zero is kept like any other chosen range.
TEST_F(ChartBoardTest, AUserScaleBelowZeroStays) {
    CProtocol& cold = Protocol("cold.csv", 30, -80);
    ASSERT_EQ(board.AddChart(cold), AddChartResult::Added);
    board.SetUserScale(-70, -50);
    board.RecomputeAxes();
    EXPECT_EQ(board.View().valueMin, -70);
    EXPECT_EQ(board.View().valueMax, -50);
}

// Regression: an all-zero value column gave a value axis without height.
TEST_F(ChartBoardTest, AColumnOfZerosStillHasAnAxisWithHeight) {
    std::string bytes = trendscope_test::ThermoDeskHeader({});
    // Ten rows, one per minute from 10:00, with working and auxiliary values both 0.
    for (int i = 0; i < 10; ++i) bytes += trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 10, i, 0}, 0, 0);
    WriteFileBytes(dir / "zero.csv", bytes);
    CProtocol& p = archive.Add(ReadProtocolHeader((dir / "zero.csv").string()));
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    const ChartView view = board.View();
    EXPECT_EQ(view.valueMin, 0);
    EXPECT_GT(view.valueMax, view.valueMin);
    EXPECT_TRUE(board.OnOneSheet());
    // The axis keeps its height after "На весь лист" too.
    EXPECT_GT(board.View().valueMax, board.View().valueMin);
}

// Regression: "На весь лист" ended one axis interval before the newest time, hiding the newest protocol.
TEST_F(ChartBoardTest, TheWholeSheetShowsTheNewestProtocol) {
    std::vector<CProtocol*> protocols;
    // Six protocols of 60 rows one minute apart, starting at hours 8 to 13. The newest runs from
    // 13:00 to 13:59.
    for (int i = 0; i < 6; ++i)
        protocols.push_back(&Protocol("p" + std::to_string(i) + ".csv", 60, 100, 8 + i));
    for (CProtocol* p : protocols) ASSERT_EQ(board.AddChart(*p), AddChartResult::Added);
    ASSERT_TRUE(board.OnOneSheet());
    const ChartView view = board.View();
    const CurvePoints& newest = *protocols.back()->Chart->Points;
    // The window ends exactly on the newest protocol's last point and starts on the oldest
    // protocol's first point.
    EXPECT_DOUBLE_EQ(view.time.to, newest.At(newest.Size() - 1).x);
    EXPECT_DOUBLE_EQ(view.time.from, protocols.front()->Chart->Points->At(0).x);
}

// A store that counts how often its points are looked at.
class CountingPoints final : public CurvePoints {
  public:
    explicit CountingPoints(long& reads) : reads_(reads) {}
    std::size_t Size() const override { return points_.Size(); }
    SeriesPoint At(std::size_t index) const override {
        ++reads_;
        return points_.At(index);
    }
    void Append(std::span<const SeriesPoint> points) override { points_.Append(points); }
    void ShiftTimes(double delta) override { points_.ShiftTimes(delta); }
    void Compact() override { points_.Compact(); }
    void Clear() override { points_.Clear(); }

  private:
    // This is a reference to the test's counter, which is declared before the board that owns
    // these stores.
    long& reads_;
    VectorCurvePoints points_;
};

// Regression: every paint checked each curve's time order and searched each label's value point by
// point (60 ms for 8 curves of 2.6 million points); and each curve was kept twice.
TEST_F(ChartBoardTest, APaintDoesNotWalkThePointsAndEachCurveIsKeptOnce) {
    long reads = 0;
    std::vector<CountingPoints*> stores;
    // Each curve's points are kept in a store made by this factory. The test records the raw
    // pointers to check how many stores exist and which one a curve uses.
    ChartBoard counted(archive, 100, nullptr, [&] {
        auto store = std::make_unique<CountingPoints>(reads);
        stores.push_back(store.get());
        return store;
    });
    constexpr int kRows = 20000;
    // 20000 rows one second apart from 00:00, at 100 + i and 300 + i.
    CProtocol& a = Protocol("a.csv", kRows, 100, 0, 1);
    CProtocol& b = Protocol("b.csv", kRows, 300, 0, 1);
    ASSERT_EQ(counted.AddChart(a), AddChartResult::Added);
    ASSERT_EQ(counted.AddChart(b), AddChartResult::Added);
    // Two curves, two stores: no curve's points are copied into a second store.
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0]->Size(), static_cast<std::size_t>(kRows));  // the points live in the given store
    EXPECT_EQ(a.Chart->Points.get(), stores[0]);
    reads = 0;
    for (int paint = 0; paint < 10; ++paint) {
        counted.RecomputeAxes();
        const ChartView view = counted.View();
        EXPECT_EQ(counted.CurveLabels({view.time.from, view.time.to, 0, 1000}).size(), 2u);
    }
    // Walking both curves would cost 40000 reads per paint and 400000 over the ten paints. The
    // limit of 50000 leaves 5000 per paint.
    EXPECT_LT(reads, 10 * 5000);  // a few binary searches per paint, not 2 × 20000 points
}

class GrowingProtocolTest : public ChartBoardTest {
  protected:
    std::filesystem::path file = dir / "live.csv";
    int rows = 0;

    // `rows` sets both the time and the value of each appended row, which is 100 + rows at 10:00
    // plus rows minutes. Setting `rows` before a call chooses the values that follow. `unfinished`
    // is written after the rows without a line end.
    void AppendRows(int count, const std::string& unfinished = "") {
        std::string bytes;
        for (int i = 0; i < count; ++i, ++rows)
            bytes += trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 10 + rows / 60, rows % 60, 0},
                                                    100 + rows, 0);
        std::ofstream(file, std::ios::binary | std::ios::app) << bytes << unfinished;
    }
    // The file with its header, `count` rows and `tail`, drawn by a board that holds back unfinished lines.
    CProtocol& Draw(int count, const std::string& tail) {
        WriteFileBytes(file, trendscope_test::ThermoDeskHeader({}));
        AppendRows(count, tail);
        CProtocol& protocol = archive.Add(ReadProtocolHeader(file.string()));
        // The hold-back setting is switched on before AddChart, so the first read already leaves
        // the unfinished tail out.
        board.SetHoldBackUnfinishedLine(true);
        EXPECT_EQ(board.AddChart(protocol), AddChartResult::Added);
        return protocol;
    }
    void SetModifiedSecondsAgo(int seconds) {
        // Both access and modification time are set that many seconds back, so the file looks
        // untouched by its writer.
        const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

TEST_F(GrowingProtocolTest, NewCompleteRowsAreAppendedAndAnUnfinishedOneWaits) {
    // The tail is the start of row 20, at 10:20 with 120.5 written with a decimal comma.
    CProtocol& p = Draw(20, "05.03.2013 10:20:00 ; 0120,5");  // a row its writer has not finished
    ASSERT_TRUE(p.IsDrawn());
    const CurvePoints& points = *p.Chart->Points;
    EXPECT_EQ(points.Size(), 20u);
    EXPECT_TRUE(board.ReadNewRows().empty());
    ASSERT_TRUE(board.ZoomIn());
    const int zoomedPage = board.Paging().PageSize();

    std::ofstream(file, std::ios::binary | std::ios::app) << "0000 ; 0000,00000;;\"\"\r\n";  // finished
    // The finished row was row 20, so the next rows are numbered 21 to 23 and carry 121 to 123.
    rows = 21;
    AppendRows(3);
    EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
    ASSERT_EQ(points.Size(), 24u);
    EXPECT_FLOAT_EQ(static_cast<float>(points.At(20).y), 120.5f);  // the row once finished, read whole
    EXPECT_EQ(points.At(23).y, 123);
    EXPECT_EQ(board.Paging().PageSize(), zoomedPage);  // the zoom stays
    // The axis now spans all 24 points, and its top follows the new largest value, 123.
    EXPECT_EQ(board.Paging().AxisPoints(), 24);
    EXPECT_DOUBLE_EQ(board.View().valueMax, *NiceMaximum(123));
}

// A writer that stalls in the middle of a row, for an hour: the piece it has written is neither the
// end of the protocol nor a value; the row is drawn once it is finished, and the rows after it too.
TEST_F(GrowingProtocolTest, ARowItsWriterStallsInIsHeldBackHoweverLongTheStallLasts) {
    const std::string row = trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 10, 3, 0}, 200.5, 0);
    // The row is cut at several places, the last one byte before its end. Each pass redraws a
    // fresh file.
    for (const std::size_t cut : {std::size_t{8}, std::size_t{24}, std::size_t{30}, row.size() - 1}) {
        SCOPED_TRACE(row.substr(0, cut));
        archive.Clear();
        rows = 0;
        CProtocol& p = Draw(3, row.substr(0, cut));
        ASSERT_TRUE(p.IsDrawn());
        // An hour without a write must not turn the piece into a finished row or the end of the
        // protocol.
        SetModifiedSecondsAgo(3600);
        EXPECT_TRUE(board.ReadNewRows().empty());
        EXPECT_EQ(p.Chart->Points->Size(), 3u);
        EXPECT_TRUE(board.AnyMayGrow());
        std::ofstream(file, std::ios::binary | std::ios::app) << row.substr(cut);
        // The finished row is row 3, so the two appended rows are rows 4 and 5. Point 5 is 100 +
        // 5.
        rows = 4;
        AppendRows(2);
        EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
        const CurvePoints& points = *p.Chart->Points;
        EXPECT_EQ(points.Size(), 6u);
        if (points.Size() == 6u) {
            EXPECT_EQ(points.At(3).y, 200.5);
            EXPECT_EQ(points.At(5).y, 105);
        }
    }
}

// A protocol truncated and written anew, looked at in between: the curve is emptied, then it is the
// new file's curve, not the old one with the new rows glued on.
TEST_F(GrowingProtocolTest, ATruncatedAndRewrittenProtocolReplacesItsCurve) {
    CProtocol& p = Draw(20, "");
    std::filesystem::resize_file(file, 0);
    EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
    // An emptied file empties the curve and is reported as changed.
    EXPECT_TRUE(p.Chart->Points->Empty());
    // From row 40, the new file's values are 140 to 144. The axis points and the axis top follow
    // the new file alone.
    rows = 40;
    WriteFileBytes(file, trendscope_test::ThermoDeskHeader({}));
    AppendRows(5);
    EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
    const CurvePoints& points = *p.Chart->Points;
    ASSERT_EQ(points.Size(), 5u);
    EXPECT_EQ(points.At(0).y, 140);
    EXPECT_EQ(points.At(4).y, 144);
    EXPECT_EQ(board.Paging().AxisPoints(), 5);
    EXPECT_DOUBLE_EQ(board.View().valueMax, *NiceMaximum(144));
}

// A shorter protocol written over the old one between two looks is still another file.
TEST_F(GrowingProtocolTest, AProtocolRewrittenShorterBetweenTwoLooksReplacesItsCurve) {
    // Here the file is rewritten with no empty look in between, and it is shorter than the drawn
    // one.
    CProtocol& p = Draw(20, "");
    rows = 40;
    WriteFileBytes(file, trendscope_test::ThermoDeskHeader({}));
    AppendRows(5);
    EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
    ASSERT_EQ(p.Chart->Points->Size(), 5u);
    EXPECT_EQ(p.Chart->Points->At(0).y, 140);
}

// Another protocol renamed over the drawn one, longer than it: read from its own start, and in relative
// time its first record is 0 again.
TEST_F(GrowingProtocolTest, AProtocolRenamedOverTheDrawnOneReplacesItsCurve) {
    CProtocol& p = Draw(20, "");
    board.SetRelativeTime(true);
    const std::filesystem::path drawn = file;
    file = dir / "next.csv";
    // The new file's 30 rows carry 220 to 249, and it is longer than the drawn one, so reading it
    // as an append would keep the old 20 points.
    rows = 120;
    WriteFileBytes(file, trendscope_test::ThermoDeskHeader({}));
    AppendRows(30);
    std::filesystem::rename(file, drawn);
    file = drawn;
    EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
    const CurvePoints& points = *p.Chart->Points;
    ASSERT_EQ(points.Size(), 30u);
    EXPECT_EQ(points.At(0).x, 0);
    EXPECT_EQ(points.At(0).y, 220);
    EXPECT_EQ(points.At(29).y, 249);
    // `file` points at the drawn path again, so these rows continue the renamed protocol from row
    // 150.
    AppendRows(2);  // and it is followed from there
    EXPECT_EQ(board.ReadNewRows(), std::vector<CProtocol*>{&p});
    EXPECT_EQ(points.Size(), 32u);
}

TEST_F(GrowingProtocolTest, AFinishedProtocolIsNotReadAgain) {
    // The protocol ends with the sleep marker, so the board stops following it and ignores later
    // rows.
    CProtocol& p = Draw(4, trendscope_test::SleepMarker() + "\r\n");
    ASSERT_TRUE(p.IsDrawn());
    EXPECT_FALSE(board.AnyMayGrow());
    AppendRows(2);
    EXPECT_TRUE(board.ReadNewRows().empty());
    EXPECT_EQ(p.Chart->Points->Size(), 4u);
}

}  // namespace
