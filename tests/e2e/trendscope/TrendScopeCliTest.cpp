// The trendscope executable's command-line modes, run as a script would run them.

#include <QImage>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope_test::HeaderTexts;
using trendscope_test::Stamp;

// Single-quotes the text for /bin/sh, turning each embedded quote into '\''; for example it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// FURNACE_BIN_DIR when set, else the folder of this test, where the build puts every program.
std::filesystem::path ProgramDir() {
    if (const char* dir = std::getenv("FURNACE_BIN_DIR")) return dir;
    // read_symlink throws if the link cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The exit code is -1 when the program did not exit normally; out and err hold the full captured
// streams.
struct Result {
    int code;
    std::string out;
    std::string err;
};

class TrendScopeCliTest : public ::testing::Test {
  protected:
    TempDir dir;
    // The program path is resolved once per test; Run uses it unless it is given another
    // executable.
    std::filesystem::path program = ProgramDir() / "trendscope";

    // An empty executable selects program. The stdout and stderr files in dir are overwritten on
    // every call, so each Result must be read before the next Run.
    Result Run(const std::string& arguments, const std::filesystem::path& executable = {}) {
        const auto out = dir / "stdout.txt", err = dir / "stderr.txt";
        // Without any display: the modes must not need one.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                    Quote((executable.empty() ? program : executable).string()) + " " +
                                    arguments + " >" + Quote(out.string()) + " 2>" + Quote(err.string()) +
                                    " </dev/null";
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS turn into the exit
        // code.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out), ReadFileBytes(err)};
    }
    // Returns the path of a file in the test data folder, already quoted so it can be pasted into
    // the arguments.
    std::string Data(const std::string& name) const {
        return Quote(std::string(trendscope_test::DataDir()) + "/" + name);
    }

    // Builds four files. One is a protocol with three rows at the top level, and one is a
    // header-only protocol in 2013/03. The other two, alarms-2013.csv and notes.doc, carry the
    // same header but names outside the group-date-time pattern; ListShowsTheArchiveNewestFirst
    // expects neither of them to be listed.
    void Archive() {
        const auto archive = dir / "archive";
        std::filesystem::create_directories(archive / "2013" / "03");
        HeaderTexts texts;
        texts.detail = "Вал 12";
        std::string run = trendscope_test::ThermoDeskHeader(texts);
        for (int i = 0; i < 3; ++i)
            run += trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 14, 7, 9 + i * 10}, 500 + i, 20);
        WriteFileBytes(archive / "1010-2013-03-05-14-07-09.csv", run);
        // The same texts are reused, and only group, detail, operation and start change for the
        // second protocol.
        texts.group = "Печь 2";
        texts.detail = "Ось";
        texts.operation = "Отпуск";
        texts.start = "07.03.2013 / 09:00:00";
        WriteFileBytes(archive / "2013" / "03" / "2010-2013-03-07-09-00-00.csv",
                       trendscope_test::ThermoDeskHeader(texts));
        WriteFileBytes(archive / "alarms-2013.csv", trendscope_test::ThermoDeskHeader(texts));
        WriteFileBytes(archive / "notes.doc", trendscope_test::ThermoDeskHeader(texts));
    }
};

// Each line holds the start, then group : device, then detail, separated by tabs. The 7 March
// protocol comes before the 5 March one.
TEST_F(TrendScopeCliTest, ListShowsTheArchiveNewestFirst) {
    Archive();
    const std::string archive = Quote((dir / "archive").string());
    const Result all = Run("--list " + archive);
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(all.out,
              "07.03.2013 / 09:00:00\tПечь 2 : Зона 1\tОсь\n"
              "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    // With --no-subfolders the protocol inside 2013/03 drops out.
    EXPECT_EQ(Run("--list " + archive + " --no-subfolders").out,
              "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    // 'ВАЛ*' still matches "Вал 12", so the pattern is compared without regard to case, Cyrillic
    // included.
    EXPECT_EQ(Run("--list " + archive + " --detail 'ВАЛ*'").out,
              "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    // Filters are combined with AND by default, and no protocol has both a вал* detail and an отп*
    // operation.
    EXPECT_EQ(Run("--list " + archive + " --detail 'вал*' --operation 'отп*'").out, "");
    // With --or the same two filters together cover both protocols, so the output equals the
    // unfiltered list.
    EXPECT_EQ(Run("--list " + archive + " --detail 'вал*' --operation 'отп*' --or").out, all.out);
}

TEST_F(TrendScopeCliTest, RecordsExportTimesAndValues) {
    const Result work = Run("--records " + Data("1010-2013-03-05-14-07-09.csv"));
    EXPECT_EQ(work.code, 0) << work.err;
    EXPECT_EQ(work.out,
              "05.03.2013 14:07:09\t500.0625\n05.03.2013 14:07:19\t123.45678\n05.03.2013 14:07:29\t1000.5\n");
    const Result aux = Run("--records " + Data("1010-2013-03-05-14-07-09.csv") + " --aux --relative");
    EXPECT_EQ(aux.code, 0);
    // If the output were shorter than four bytes, substr would return what there is and the
    // comparison would fail.
    ASSERT_EQ(aux.out.substr(0, 4), "0\t0\n");
    // A workbook and the older text layout are read by the same --records mode as a CSV protocol.
    const Result workbook = Run("--records " + Data("furnace.xls"));
    EXPECT_EQ(workbook.out,
              "05.03.2013 14:07:09\t500.5\n05.03.2013 14:09:09\t612.25\n05.03.2013 14:10:09\t-20\n");
    const Result text = Run("--records " + Data("old-layout.txt"));
    EXPECT_EQ(text.out,
              "01.02.2010 08:00:00\t650.5\n01.02.2010 08:01:00\t655\n01.02.2010 08:03:00\t660.25\n");
}

// ThermoDesk writes -20.5 as "-020,-50000" and -0.5 as "0000,-50000".
TEST_F(TrendScopeCliTest, RecordsBelowZeroKeepTheirSign) {
    std::string run = trendscope_test::ThermoDeskHeader({});
    // One row carries -20.5 as its work value and -0.5 as its aux value; the next carries -0.5 and
    // -3.5.
    run += trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 14, 7, 9}, -20.5, -0.5);
    run += trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 14, 7, 19}, -0.5, -3.5);
    WriteFileBytes(dir / "cold.csv", run);
    const Result work = Run("--records " + Quote((dir / "cold.csv").string()));
    EXPECT_EQ(work.code, 0) << work.err;
    EXPECT_EQ(work.out, "05.03.2013 14:07:09\t-20.5\n05.03.2013 14:07:19\t-0.5\n");
    const Result aux = Run("--records " + Quote((dir / "cold.csv").string()) + " --aux");
    EXPECT_EQ(aux.out, "05.03.2013 14:07:09\t-0.5\n05.03.2013 14:07:19\t-3.5\n");
}

// Unreadable input and a missing folder end with exit code 1, while argument mistakes end with 2.
TEST_F(TrendScopeCliTest, BadInputEndsWithAMessage) {
    const Result missing = Run("--records " + Quote((dir / "none.csv").string()));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("не удалось открыть"), std::string::npos);
    const Result broken = Run("--records " + Data("truncated.xls"));
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("truncated.xls"), std::string::npos);
    const Result folder = Run("--list " + Quote((dir / "none").string()));
    EXPECT_EQ(folder.code, 1);
    EXPECT_NE(folder.err.find("нет такой папки"), std::string::npos);
    // --list and --records together are refused as mutually exclusive modes.
    const Result both = Run("--list . --records x.csv");
    EXPECT_EQ(both.code, 2);
    EXPECT_NE(both.err.find("исключают друг друга"), std::string::npos);
    // --or is refused alongside --records.
    EXPECT_EQ(Run("--records x.csv --or").code, 2);
    EXPECT_EQ(Run("--bogus").code, 2);
}

TEST_F(TrendScopeCliTest, HelpAndVersion) {
    const Result usage = Run("--help");
    EXPECT_EQ(usage.code, 0);
    EXPECT_NE(usage.out.find("--list <ПАПКА>"), std::string::npos);
    EXPECT_NE(usage.out.find("--records <ФАЙЛ>"), std::string::npos);
    EXPECT_NE(usage.out.find("--plot <ФАЙЛ>"), std::string::npos);
    EXPECT_NE(usage.out.find("--ini <ФАЙЛ>"), std::string::npos);
    const Result version = Run("--version");
    EXPECT_EQ(version.code, 0);
    // rfind with position 0 can only match at the start, so comparing the result with 0 tests for
    // the prefix.
    EXPECT_EQ(version.out.rfind("trendscope ", 0), 0u);
    EXPECT_EQ(Run("--plot a.csv").code, 2);  // neither --png nor --pdf
    // A --size of 10x10 is refused.
    EXPECT_EQ(Run("--plot a.csv --png a.png --size 10x10").code, 2);
    EXPECT_EQ(Run("--list . --plot a.csv --png a.png").code, 2);
}

// The program is copied into dir/bin so that a settings file can be placed beside the copy alone.
TEST_F(TrendScopeCliTest, SettingsFileBesideTheProgramIsUsedWhenPresent) {
    Archive();
    const auto copy = dir / "bin" / "trendscope";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(program, copy);
    const std::string archive = Quote((dir / "archive").string());
    // Before any settings file exists, the copy must produce output of the same size as the
    // original program.
    EXPECT_EQ(Run("--list " + archive, copy).out.size(),
              Run("--list " + archive).out.size());                                  // no file: defaults
    WriteFileBytes(dir / "bin" / "trendscope.ini", "[System]\r\nSearchDeep=1\r\n");  // the group is on line 2
    const Result shallow = Run("--list " + archive, copy);
    EXPECT_EQ(shallow.code, 0);
    // With this settings file beside the copy, the listing comes out empty.
    EXPECT_EQ(shallow.out, "");
}

// The plot of a crafted protocol, looked at pixel by pixel: the axis lines found in the picture, the
// curve where the chart rules put it (the whole time range across the axis, 0 to NiceMaximum upward).
class TrendScopePlotTest : public TrendScopeCliTest {
  protected:
    // 100 rows a minute apart: 0, 10, ..., 490 in the first 50, then 500.
    std::string Ramp(int day = 5, const std::string& name = "ramp.csv") {
        std::string bytes = trendscope_test::ThermoDeskHeader({});
        // Dividing and taking the remainder by 60 turns the row index into hour and minute; for
        // example, i = 75 gives 11:15. The value is 10·i for i < 50 (0 to 490) and 500 after that.
        for (int i = 0; i < 100; ++i)
            bytes += trendscope_test::ThermoDeskRow(Stamp{day, 3, 2013, 10 + i / 60, i % 60, 0},
                                                    i < 50 ? 10 * i : 500, 20);
        WriteFileBytes(dir / name, bytes);
        return Quote((dir / name).string());
    }
};

// A pixel counts as dark when its three channels sum below 300, that is, average below 100.
bool Dark(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() + c.green() + c.blue() < 3 * 100;
}

// The longest run of dark pixels along a column or a row.
struct Run1D {
    // at is the column or row index, and from and to are the inclusive ends of the run. The
    // defaults give Length 0, so any run of one pixel beats them.
    int at = 0, from = 0, to = -1;
    int Length() const { return to - from + 1; }
};

// Scans every column (vertical) or every row. Because i runs up to length, where dark is forced
// false, a run that reaches the image edge is still closed and measured. The strict > keeps the
// first of several runs of equal length.
Run1D LongestRun(const QImage& image, bool vertical) {
    Run1D best;
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    for (int line = 0; line < lines; ++line) {
        int start = -1;
        for (int i = 0; i <= length; ++i) {
            const bool dark = i < length && (vertical ? Dark(image, line, i) : Dark(image, i, line));
            if (dark && start < 0) start = i;
            if (!dark && start >= 0) {
                if (i - start > best.Length()) best = {line, start, i - 1};
                start = -1;
            }
        }
    }
    return best;
}

// Whether a dark pixel lies within `tolerance` rows of y in column x.
bool CurveNear(const QImage& image, int x, double y, int tolerance) {
    // y is truncated to a whole row, and rows outside the image are skipped rather than read.
    for (int row = static_cast<int>(y) - tolerance; row <= static_cast<int>(y) + tolerance; ++row) {
        if (row >= 0 && row < image.height() && Dark(image, x, row)) return true;
    }
    return false;
}

TEST_F(TrendScopePlotTest, ThePngShowsTheCurveWhereTheChartRulesPutIt) {
    const auto png = dir / "ramp.png";
    const Result result = Run("--plot " + Ramp() + " --png " + Quote(png.string()) + " --size 1000x700");
    ASSERT_EQ(result.code, 0) << result.err;
    QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(1000, 700));
    const Run1D valueAxis = LongestRun(image, true);  // the left axis line
    const Run1D timeAxis = LongestRun(image, false);  // the bottom axis line
    ASSERT_GT(valueAxis.Length(), 300);
    ASSERT_GT(timeAxis.Length(), 500);
    // The vertical run gives the left axis column and its top end; the horizontal run gives the
    // bottom row and its right end.
    const int left = valueAxis.at, top = valueAxis.from, bottom = timeAxis.at, right = timeAxis.to;
    const double height = bottom - top;
    // Largest value 500 → NiceMaximum 600 on top; the time from the first row (left) to the last (right).
    auto y = [&](double value) { return bottom - value / 600 * height; };
    // Minute 0 maps to the left axis and minute 99, the last row, maps to the right end.
    auto x = [&](double minute) { return left + minute / 99 * (right - left); };
    for (const double minute : {10.0, 24.5, 40.0}) {  // the ramp: 10 per minute
        // At minutes 10, 24.5 and 40 the ramp should stand at 100, 245 and 400; y(400), for
        // example, lies two thirds of the height above bottom.
        EXPECT_TRUE(CurveNear(image, static_cast<int>(x(minute)), y(10 * minute), 3)) << minute;
    }
    for (const double minute : {60.0, 80.0, 98.5}) {  // the flat top, to the newest row at the right edge
        EXPECT_TRUE(CurveNear(image, static_cast<int>(x(minute)), y(500), 3)) << minute;
        // Nothing dark may lie 30 pixels above or below the flat top, within ±5 rows, so only the
        // curve itself is found there.
        EXPECT_FALSE(CurveNear(image, static_cast<int>(x(minute)), y(500) + 30, 5)) << minute;
        EXPECT_FALSE(CurveNear(image, static_cast<int>(x(minute)), y(500) - 30, 5)) << minute;
    }
    // The pixel just inside the right end must carry the curve, which shows the last row is drawn
    // up to the edge.
    EXPECT_TRUE(CurveNear(image, right - 1, y(500), 3));
}

TEST_F(TrendScopePlotTest, APdfSheetWithoutADisplay) {
    const auto pdf = dir / "ramp.pdf";
    // Two inputs go onto one sheet, the ramp and the old text layout, with --column 1.
    const Result result = Run("--plot " + Ramp() + " " + Data("old-layout.txt") + " --pdf " +
                              Quote(pdf.string()) + " --column 1");
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string command = "pdfinfo " + Quote(pdf.string()) + " > " + Quote((dir / "info.txt").string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadFileBytes(dir / "info.txt");
    EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;
    // 842 × 595 points is A4 on its side.
    EXPECT_NE(text.find("Page size:       842 x 595 pts (A4)"), std::string::npos) << text;  // landscape
}

TEST_F(TrendScopePlotTest, RelativeTimeOverlaysRunsOfDifferentDays) {
    const auto png = dir / "both.png";
    const std::string runs = Ramp(5, "a.csv") + " " + Ramp(7, "b.csv");
    ASSERT_EQ(Run("--plot " + runs + " --png " + Quote(png.string()) + " --size 1000x700 --relative").code,
              0);
    QImage image(QString::fromStdString(png.string()));
    const Run1D valueAxis = LongestRun(image, true);
    const Run1D timeAxis = LongestRun(image, false);
    // The plot height is the bottom axis row minus the top of the left axis.
    const double height = timeAxis.at - valueAxis.from;
    // The axis spans one run's 99 minutes, not two days: a quarter of the way along, the ramps stand at 245.
    const int x = valueAxis.at + static_cast<int>(24.5 / 99 * (timeAxis.to - valueAxis.at));
    EXPECT_TRUE(CurveNear(image, x, timeAxis.at - 245.0 / 600 * height, 3));
    // --relative is refused together with --list.
    EXPECT_EQ(Run("--list . --relative").code, 2);
}

TEST_F(TrendScopePlotTest, NothingToDrawIsAnError) {
    WriteFileBytes(dir / "one.csv",
                   trendscope_test::ThermoDeskHeader({}) + trendscope_test::ThermoDeskRow({}, 5, 5));
    const Result result =
        Run("--plot " + Quote((dir / "one.csv").string()) + " --png " + Quote((dir / "x.png").string()));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("нечего рисовать"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

}  // namespace
