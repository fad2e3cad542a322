// A protocol that thermodesk --headless is still writing, on the demo plant (plantsim running the demo's
// zone 1 program at 60x), drawn in TrendScope's window: every complete row is drawn, never more than the
// file holds complete, and the curve grows as rows come in.

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include "common/text/Cp1251.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/trendscope/ui/ViewerDriver.h"
#include "trendscope/ui/ChartPlot.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;

// The data rows of a protocol that end with their line end; a row still being written does not count.
int CompleteRows(const std::filesystem::path& file) {
    const std::string bytes = testing_support::ReadFileBytes(file);
    int rows = 0;
    std::size_t start = 0;
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        const std::string_view line(bytes.data() + start, end - start);
        if (line.size() > 20 && line[0] >= '0' && line[0] <= '9' && line[2] == '.') ++rows;
        start = end + 2;
    }
    return rows;
}

TEST(LiveProtocol, ACurveOfAProtocolBeingWrittenGrowsRowByRow) {
    trendscope_test::ViewerDriver driver;
    const auto& dir = driver.Dir();
    const auto folder = dir / "протоколы";
    ChildProcess plantsim({BinDir() + "/plantsim", "--link", (dir / "link").string(), "--protocol", "dorvi",
                           "--speed", "60", "--status-interval", "0", "--baud", "19200", "--controller",
                           "0x01:temp=20,start=1/1", "--program", "0x01:1:400/5/50+800/5/50+200/2/100"},
                          dir.Path(), dir / "plantsim.err");
    ASSERT_TRUE(plantsim.WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
    e2e::WriteCp1251(dir / "td.ini",
                     "[System]\nCommPort=" + (dir / "link").string() +
                         "\nBaudRate=19200\nByteTime=100\nAttempts=3\nValidity=10\nProtocol=dorvi\n");
    e2e::WriteCp1251(dir / "Devices.set",
                     "[Group0]\nCaption=Печь 1\nPrtclDir=./протоколы/\nPrtclPer=1\n"
                     "[Group0_Device0]\nCaption=Зона 1 (%T) %P %S\nAddress=1\n");
    ChildProcess thermodesk({BinDir() + "/thermodesk", "--headless", "--ini", (dir / "td.ini").string(),
                             "--status-interval", "0"},
                            dir.Path(), dir / "thermodesk.err");

    std::filesystem::path file;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            for (const auto& name : e2e::ProtocolNames(folder)) {
                if (name.rfind("0110-", 0) == 0) file = folder / name;
            }
            return !file.empty() && CompleteRows(file) >= 3;
        },
        30s))
        << "no protocol from thermodesk";

    driver.ChooseFolder(folder.string());
    ASSERT_EQ(driver.List().model()->rowCount(), 1);
    const int before = CompleteRows(file);
    driver.DoubleClickRow(0);
    const int after = CompleteRows(file);
    const trendscope::CProtocol& protocol = driver.Session().Archive().Row(0);
    ASSERT_TRUE(protocol.IsDrawn());
    const auto drawn = static_cast<int>(protocol.Chart->Points->Size());
    EXPECT_GE(drawn, before);
    EXPECT_LE(drawn, after) << "more points than complete rows";

    // The file grows; the curve follows it with every complete row, and only those.
    ASSERT_TRUE(e2e::WaitUntil([&] { return CompleteRows(file) >= drawn + 3; }, 30s))
        << "thermodesk wrote no rows";
    const int target = CompleteRows(file);
    ASSERT_TRUE(trendscope_test::WaitUntil([&] {
        return driver.Window().Plot().graph(0)->dataCount() >= target;
    })) << "the curve did not grow";
    EXPECT_LE(driver.Window().Plot().graph(0)->dataCount(), CompleteRows(file));
    EXPECT_EQ(driver.Window().Plot().graph(0)->dataCount(), static_cast<int>(protocol.Chart->Points->Size()));
    const auto& points = *protocol.Chart->Points;
    EXPECT_DOUBLE_EQ(driver.Window().Plot().xAxis->range().upper, points.At(points.Size() - 1).x)
        << "the sheet follows the newest row";

    thermodesk.Signal(SIGINT);
    EXPECT_EQ(thermodesk.WaitExit(20s), 0);
}

}  // namespace
