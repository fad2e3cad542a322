#include "trendscope/chart/ChartBoard.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/chart/NiceMaximum.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/Workbook.h"

namespace {

using namespace trendscope;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope_test::Stamp;

class ChartBoardTest : public ::testing::Test {
protected:
    TempDir dir;
    ArchiveList archive;
    ChartBoard board{archive};

    // A protocol of `rows` rows, one a minute, working temperature base + i, auxiliary 10 + i.
    CProtocol& Protocol(const std::string& name, int rows, double base, int startHour = 10) {
        std::string bytes = trendscope_test::ThermoDeskHeader({});
        for (int i = 0; i < rows; ++i) {
            const Stamp at{5, 3, 2013, startHour + i / 60, i % 60, 0};
            bytes += trendscope_test::ThermoDeskRow(at, base + i, 10 + i);
        }
        WriteFileBytes(dir / name, bytes);
        return archive.Add(ReadProtocolHeader((dir / name).string()));
    }
};

TEST_F(ChartBoardTest, AProtocolWithOneRecordIsNotDrawn) {
    CProtocol& one = Protocol("one.csv", 1, 100);
    EXPECT_EQ(board.AddChart(one), AddChartResult::TooFewRecords);
    EXPECT_FALSE(one.IsDrawn());
    EXPECT_EQ(one.Color, kWhite);
    EXPECT_EQ(board.Paging().AxisPoints(), 0);
}

TEST_F(ChartBoardTest, OneProtocolDrawnBlackWithItsOwnTitle) {
    CProtocol& p = Protocol("p.csv", 100, 900);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    EXPECT_EQ(board.AddChart(p), AddChartResult::AlreadyDrawn);
    EXPECT_EQ(p.Color, 0x000000u);
    const ChartView view = board.View();
    ASSERT_EQ(view.curves.size(), 1u);
    EXPECT_EQ(view.curves[0].title, "p");
    EXPECT_EQ(view.valueMin, 0);
    EXPECT_EQ(view.valueMax, 1200);  // largest value 999
    EXPECT_EQ(board.MaxValue(), 999);
    EXPECT_EQ(view.timeFormat, "hh:mm dd.mm.yy");
    EXPECT_EQ(view.pageText, "1 / 1");
    EXPECT_EQ(view.titleLines.front(), "Печь 1 / Зона 1");
    EXPECT_EQ(view.titleLines.back(), "");
    EXPECT_EQ(view.time.from, view.curves[0].points->front().x);
    EXPECT_TRUE(board.CurveLabels({view.time.from, view.time.to, 0, 1000}).empty());  // one curve: no labels
    EXPECT_TRUE(board.ZoomIn());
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
    EXPECT_EQ(view.titleLines[0].substr(0, 4), "1 - ");  // numbered in archive order
    EXPECT_EQ(a.LabelText, "1");
    EXPECT_EQ(b.LabelText, "2");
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
    EXPECT_FALSE(board.ShiftSeries(p, +1));  // only in relative time
    EXPECT_TRUE(board.SetRelativeTime(true).empty());
    EXPECT_EQ(board.View().timeFormat, "hh:mm");
    EXPECT_EQ(p.Chart->Series.front().x, 0);
    const TimeWindow before = board.View().time;
    ASSERT_TRUE(board.ShiftSeries(p, +1));
    ASSERT_TRUE(board.ShiftSeries(p, +1));
    EXPECT_DOUBLE_EQ(p.Chart->Series.front().x, 2 * 0.025 * (before.to - before.from));
    ASSERT_TRUE(board.ResetShift(p));
    EXPECT_EQ(p.Chart->Series.front().x, 0);
    EXPECT_EQ(board.View().time.from, before.from);
    EXPECT_EQ(board.View().time.to, before.to);
    EXPECT_EQ(p.Chart->Records.front().Time, 0);  // the records never move
}

TEST_F(ChartBoardTest, ColourSurvivesTheTimeSwitchButNotARefresh) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    board.SetColor(p, 0xFF0000);
    board.SetRelativeTime(true);
    EXPECT_EQ(p.Color, 0xFF0000u);
    EXPECT_TRUE(board.RefreshCharts().empty());
    EXPECT_EQ(p.Color, 0x000000u);
    EXPECT_TRUE(p.IsDrawn());
}

TEST_F(ChartBoardTest, ValueColumnChangeReadsTheAuxiliaryColumn) {
    CProtocol& p = Protocol("p.csv", 10, 100);
    ASSERT_EQ(board.AddChart(p), AddChartResult::Added);
    board.SetValueColumn(1);
    EXPECT_EQ(p.Chart->Series.front().y, 10);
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
    EXPECT_EQ(board.View().valueMax, 0);
    EXPECT_EQ(board.Paging().AxisPoints(), 1);
    EXPECT_EQ(board.View().timeFormat, "hh:mm");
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
    b.Chart.reset();
    ASSERT_EQ(paced.AddChart(b), AddChartResult::Added);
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
    EXPECT_EQ(nested.front(), AddChartResult::Busy);
}

TEST_F(ChartBoardTest, WorkbookErrorsLeaveTheProtocolUndrawn) {
    std::filesystem::create_directory(dir / "x.xls.d");
    WriteFileBytes(dir / "x.xls.d" / "p.csv", "not a workbook");
    auto protocol = std::make_unique<CProtocol>();
    protocol->FilePath = (dir / "x.xls.d" / "p.csv").string();
    CProtocol& p = archive.Add(std::move(protocol));
    EXPECT_THROW(board.AddChart(p), WorkbookError);
    EXPECT_FALSE(p.IsDrawn());
    EXPECT_FALSE(board.IsReading());
}

}  // namespace
