/*
 * Tests ReadProtocolRecords against fixture files and generated text: two-column CSV protocol
 * rows, the older TXT and exponent layouts, and workbooks read through ReadSheetColumns. The
 * fixture keeps one RecordReading member that Read passes by reference after setting its column
 * and time mode. Fields a test sets beforehand, such as MaxValue, therefore go into the read, and
 * its results are read back from the same object. Further tests cover relative time from
 * FirstTime, which lines end the data, CChart built on the same reading, incremental reads through
 * ProtocolRecordReader into a RecordSink, and YieldPacer's timing.
 */
#include "trendscope/reader/RecordReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/reader/CChart.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/Workbook.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope::ReadProtocolRecords;
using trendscope::RecordFile;
using trendscope::RecordReading;
using trendscope_test::DataDir;
using trendscope_test::Stamp;

// Dereferences EncodeDateTime's optional without a check, so only valid dates may be passed. The
// result is on the same scale the reader stores in CRecord::Time.
double At(int y, int mo, int d, int h, int mi, int s) {
    return *trendscope::EncodeDateTime(y, mo, d, h, mi, s);
}

// Values in the file's record order, for comparing whole columns at once.
std::vector<float> Values(const RecordFile& file) {
    std::vector<float> values;
    for (const auto& record : file.Records) values.push_back(record.Value);
    return values;
}

class RecordReaderTest : public ::testing::Test {
  protected:
    TempDir dir;

    std::string Data(const std::string& name) const { return std::string(DataDir()) + "/" + name; }
    // Writes the bytes unchanged. WriteUtf8 converts to CP1251 first, so Cyrillic text in a test
    // reaches the reader as it would appear in a real protocol file.
    std::string WriteCp1251(const std::string& name, const std::string& bytes) {
        const auto path = (dir / name).string();
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string WriteUtf8(const std::string& name, const std::string& utf8) {
        return WriteCp1251(name, text::Utf8ToCp1251(utf8));
    }
    // Overwrites only ValueColumn and AbsoluteTime on the shared reading. Anything else a test
    // set, and the MaxValue an earlier Read raised, carries over.
    RecordFile Read(const std::string& path, int column = 0, bool absolute = true) {
        reading.ValueColumn = column;
        reading.AbsoluteTime = absolute;
        return ReadProtocolRecords(path, reading);
    }
    RecordReading reading;
};

TEST_F(RecordReaderTest, ThermoDeskCsvReadsBothColumns) {
    const RecordFile work = Read(Data("1010-2013-03-05-14-07-09.csv"), 0);
    EXPECT_TRUE(work.Opened);
    // The series is named after the file name without its extension.
    EXPECT_EQ(work.SeriesName, "1010-2013-03-05-14-07-09");
    ASSERT_EQ(work.Records.size(), 3u);  // the no-answer row yields nothing
    EXPECT_EQ(work.Records[0].Time, At(2013, 3, 5, 14, 7, 9));
    EXPECT_EQ(work.Records[2].Time, At(2013, 3, 5, 14, 7, 29));
    EXPECT_EQ(work.FirstTime, At(2013, 3, 5, 14, 7, 9));
    EXPECT_EQ(Values(work), (std::vector<float>{500.0625f, 123.45678f, 1000.5f}));
    // MaxValue is a double and ends at the largest working value read, 1000.5.
    EXPECT_EQ(reading.MaxValue, 1000.5);
    // Column 1 reads the second value field of the same three rows.
    const RecordFile aux = Read(Data("1010-2013-03-05-14-07-09.csv"), 1);
    EXPECT_EQ(Values(aux), (std::vector<float>{0.0f, 100.0f, 12.3f}));
}

TEST_F(RecordReaderTest, WriterLayoutReadsBackExactly) {
    struct Row {
        double work, aux;
        float expectedWork, expectedAux;
    } rows[] = {
        {500.0625, 0, 500.0625f, 0.0f},       {1000.5, 12.3f, 1000.5f, 12.3f},
        {123.45678, 100, 123.45677f, 100.0f},  // the writer truncates 45677.99… to 45677
        {-3.5, 7.25, -3.5f, 7.25f},            // "-003,-50000": both parts carry the sign
        {-0.5, -20.5, -0.5f, -20.5f},          // "0000,-50000" and "-020,-50000"
        {0, 9999.99999, 0.0f, 9999.99999f},
    };
    std::string file = trendscope_test::ThermoDeskHeader({});
    Stamp at;
    for (const Row& row : rows) {
        // Each row is one second after the previous one. The time check below expects a default
        // Stamp of 05.03.2013 14:07:09.
        file += trendscope_test::ThermoDeskRow(at, row.work, row.aux, 0x40, 1, 1, 7);
        ++at.second;
    }
    // A no-answer row at the end gives no record, so both columns must still have exactly one
    // record per table row.
    file += trendscope_test::NoAnswerRow(at);
    const auto path = WriteCp1251("1010-2013-03-05-14-07-09.csv", file);
    const RecordFile work = Read(path, 0), aux = Read(path, 1);
    ASSERT_EQ(work.Records.size(), std::size(rows));
    ASSERT_EQ(aux.Records.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(work.Records[i].Value, rows[i].expectedWork) << i;
        EXPECT_EQ(aux.Records[i].Value, rows[i].expectedAux) << i;
        EXPECT_EQ(work.Records[i].Time, At(2013, 3, 5, 14, 7, 9 + static_cast<int>(i)));
    }
}

TEST_F(RecordReaderTest, NegativeValuesKeepTheirSignInEveryLayout) {
    // Column 0 holds a plain "-5,0" and column 1 the split-sign form. The TXT line uses a decimal
    // point and a leading minus.
    const auto csv = WriteUtf8("n.csv", "05.03.2013 14:07:09 ; -5,0 ; 0000,-50000;;\" x\"\r\n");
    EXPECT_EQ(Values(Read(csv, 0)), std::vector<float>{-5.0f});
    EXPECT_EQ(Values(Read(csv, 1)), std::vector<float>{-0.5f});
    const auto txt = WriteUtf8("n.txt", "  01.02.2010 08:00:00   -20.5  12 01  НАГРЕВ\r\n");
    EXPECT_EQ(Values(Read(txt, 0)), std::vector<float>{-20.5f});
}

TEST_F(RecordReaderTest, TextLayoutHasOnlyTheWorkingColumn) {
    EXPECT_EQ(Values(Read(Data("old-layout.txt"), 0)), (std::vector<float>{650.5f, 655.0f, 660.25f}));
    // This layout has no second value field, so column 1 gives no records rather than repeating
    // column 0.
    EXPECT_TRUE(Read(Data("old-layout.txt"), 1).Records.empty());
}

TEST_F(RecordReaderTest, ExponentLayoutKeepsTheSignAndIgnoresTheColumn) {
    EXPECT_EQ(Values(Read(Data("exponent.txt"), 0)), (std::vector<float>{125.0f, -25.0f, 300.0f}));
    EXPECT_EQ(Values(Read(Data("exponent.txt"), 1)), (std::vector<float>{125.0f, -25.0f, 300.0f}));
}

// 31.02 is not a date, so that row gives no record and does not set FirstTime. With relative time
// the 01.03 row becomes the first and sits at 0.0.
TEST_F(RecordReaderTest, BadDateIsSkippedAndTheNextGoodRowIsFirst) {
    const auto path = WriteUtf8("d.csv",
                                "31.02.2013 10:00:00 ; 0001,00000 ; 0001,00000;;\"\"\r\n"
                                "01.03.2013 10:00:00 ; 0002,00000 ; 0001,00000;;\"\"\r\n");
    const RecordFile file = Read(path, 0, false);
    ASSERT_EQ(file.Records.size(), 1u);
    EXPECT_EQ(file.Records[0].Time, 0.0);
    EXPECT_EQ(file.FirstTime, At(2013, 3, 1, 10, 0, 0));
}

TEST_F(RecordReaderTest, FirstTimeIsFixedEvenByARowWithoutAValue) {
    // A row whose value is dashes gives no record but still fixes FirstTime. The next row's
    // relative time is therefore 30 seconds, not 0.
    const auto path = WriteUtf8("f.txt",
                                "  01.02.2010 08:00:00   ------ \r\n"
                                "  01.02.2010 08:00:30   5.0    \r\n");
    const RecordFile file = Read(path, 0, false);
    ASSERT_EQ(file.Records.size(), 1u);
    EXPECT_EQ(file.FirstTime, At(2010, 2, 1, 8, 0, 0));
    EXPECT_EQ(file.Records[0].Time, At(2010, 2, 1, 8, 0, 30) - At(2010, 2, 1, 8, 0, 0));
}

TEST_F(RecordReaderTest, RelativeTimeCountsDaysFromTheFirstRecord) {
    const RecordFile file = Read(Data("1010-2013-03-05-14-07-09.csv"), 0, false);
    ASSERT_EQ(file.Records.size(), 3u);
    EXPECT_EQ(file.Records[0].Time, 0.0);
    EXPECT_EQ(file.Records[1].Time, At(2013, 3, 5, 14, 7, 19) - At(2013, 3, 5, 14, 7, 9));
    EXPECT_EQ(file.Records[2].Time, At(2013, 3, 5, 14, 7, 29) - At(2013, 3, 5, 14, 7, 9));
}

// Each case puts `between` between two data rows after a non-data header line. From the expected
// counts: whitespace-only lines do not end the data. A line without a dot and a colon does end it,
// as does the sleep marker. So does the 19-character row, although it would parse, while the same
// row at 20 characters is read as a third record.
TEST_F(RecordReaderTest, WhatEndsTheDataAndWhatDoesNot) {
    const std::string row1 = "  01.02.2010 08:00:00   1.0\r\n";
    const std::string row2 = "  01.02.2010 08:01:00   2.0\r\n";
    struct Case {
        const char* name;
        std::string between;
        std::size_t records;
    } cases[] = {
        {"blank line", "\r\n   \r\n", 2},
        {"line without dot and colon", "  end of run\r\n", 1},
        {"sleep marker", "\r\n======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========\r\n", 1},
        {"19-character line that would parse", "1.3.2013 1:01:01 55\r\n", 1},
        {"20-character line", "1.3.2013 1:01:01 555\r\n", 3},
    };
    for (const Case& c : cases) {
        // The same e.txt is rewritten for each case, so no case sees another's bytes.
        const RecordFile file = Read(WriteUtf8("e.txt", "header without data\r\n" + row1 + c.between + row2));
        EXPECT_EQ(file.Records.size(), c.records) << c.name;
    }
    // Before any data, non-data lines are passed over.
    EXPECT_EQ(Read(WriteUtf8("g.txt", "some text\r\nmore\r\n" + row1)).Records.size(), 1u);
}

// A sleep marker as the last line of a CSV protocol ends it after the one row, without adding a
// record.
TEST_F(RecordReaderTest, SleepMarkerAtTheEndOfAThermoDeskFile) {
    Stamp at;
    const std::string bytes = trendscope_test::ThermoDeskHeader({}) +
                              trendscope_test::ThermoDeskRow(at, 10, 0) + trendscope_test::SleepMarker();
    EXPECT_EQ(Values(Read(WriteCp1251("s.csv", bytes))), std::vector<float>{10.0f});
}

TEST_F(RecordReaderTest, MaxValueOnlyGrows) {
    // MaxValue only rises: a preset 2000 stays because the file's largest value is 660.25, and a
    // preset 0 becomes 660.25.
    reading.MaxValue = 2000;
    Read(Data("old-layout.txt"));
    EXPECT_EQ(reading.MaxValue, 2000.0);
    reading.MaxValue = 0;
    Read(Data("old-layout.txt"));
    EXPECT_EQ(reading.MaxValue, 660.25);
}

TEST_F(RecordReaderTest, MissingFileHasNoRecords) {
    // A missing file reports Opened false and no records, yet SeriesName still comes from the
    // path.
    const RecordFile file = Read((dir / "none.csv").string());
    EXPECT_FALSE(file.Opened);
    EXPECT_TRUE(file.Records.empty());
    EXPECT_EQ(file.SeriesName, "none");
}

TEST_F(RecordReaderTest, WorkbookRowsUseTheFirstAndFourthColumn) {
    // Column 1 and absolute time are given, but the workbook values equal what column 0 would
    // give. SeriesName stays empty for a workbook.
    const RecordFile file = Read(Data("furnace.xls"), 1, true);  // the column choice does not apply
    EXPECT_TRUE(file.Opened);
    EXPECT_EQ(file.SeriesName, "");
    // The empty fourth cell and the row without a date are skipped; a date cell reads like a text one.
    ASSERT_EQ(file.Records.size(), 3u);
    EXPECT_EQ(Values(file), (std::vector<float>{500.5f, 612.25f, -20.0f}));
    EXPECT_EQ(file.Records[0].Time, At(2013, 3, 5, 14, 7, 9));
    EXPECT_EQ(file.Records[1].Time, At(2013, 3, 5, 14, 9, 9));
    EXPECT_EQ(file.Records[2].Time, At(2013, 3, 5, 14, 10, 9));
    // A wrong sheet and a truncated workbook throw WorkbookError instead of returning no records.
    EXPECT_THROW(Read(Data("wrong-sheet.xls")), trendscope::WorkbookError);
    EXPECT_THROW(Read(Data("truncated.xls")), trendscope::WorkbookError);
}

// A damaged sheet may claim four million empty rows; the viewer gets no more than a sheet can hold.
TEST_F(RecordReaderTest, AWorkbookClaimingMillionsOfRowsGivesAtMostASheetOfThem) {
    static constexpr std::uint16_t kColumns[] = {0, 3};
    // The row limit passed is UINT32_MAX, so the 65536 cap comes from the sheet's own limit.
    // rows[1] holds the first dated row's first and fourth cells as text.
    const auto rows = trendscope::ReadSheetColumns(Data("huge-rows.xls"), "furnace", kColumns, UINT32_MAX);
    ASSERT_EQ(rows.size(), 65536u);
    EXPECT_EQ(rows[1], (trendscope::SheetRow{"05.03.2013 14:07:09", "500.5"}));
}

// Processor time of this process's children that have ended and been waited for.
double ChildrenProcessorSeconds() {
    // RUSAGE_CHILDREN counts only children that ended and were waited for. User and system time
    // are summed, with microseconds scaled to seconds.
    rusage used{};
    ::getrusage(RUSAGE_CHILDREN, &used);
    return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// A damaged workbook (found by fuzzing) keeps the workbook library seeking for minutes: it is given up
// as damaged after a few seconds, as a small file deserves, and its reader process does not outlive it.
TEST_F(RecordReaderTest, AWorkbookThatKeepsTheLibraryBusyIsGivenUpAsDamaged) {
    static constexpr std::uint16_t kColumns[] = {0};
    const double before = ChildrenProcessorSeconds();
    try {
        // A row limit of 2 does not help here; the reader must give up on the damaged chain by
        // itself.
        trendscope::ReadSheetColumns(Data("endless-chain.xls"), "endless-chain", kColumns, 2);
        FAIL() << "a damaged workbook was read";
    } catch (const trendscope::WorkbookError& error) {
        // The WorkbookError message must name the workbook as damaged, not report some other
        // failure.
        EXPECT_NE(std::string(error.what()).find("повреждена"), std::string::npos) << error.what();
    }
    // With WNOHANG and pid -1, waitpid returns -1 only when no child exists at all; a child still
    // running would give 0.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a reader process is left";
    // A hang detector, not a speed test: a few seconds of the processor are this small file's due, and
    // the old wait let the reader seek for 30 s. Processor time, unlike the clock, a busy machine leaves
    // alone.
    EXPECT_LT(ChildrenProcessorSeconds() - before, 15.0);
}

TEST_F(RecordReaderTest, ChartKeepsTheRecordsAsItsCurve) {
    const RecordFile file = Read(Data("old-layout.txt"));
    // Built from the same path and the same reading that Read has just filled, so its curve must
    // match the records that call returned.
    const trendscope::CChart chart(Data("old-layout.txt"), reading,
                                   std::make_unique<trendscope::VectorCurvePoints>());
    EXPECT_EQ(chart.SeriesName, "old-layout");
    EXPECT_EQ(chart.FirstTime, file.FirstTime);
    ASSERT_EQ(chart.Points->Size(), file.Records.size());
    // A point's x is the record's Time and its y the record's value.
    EXPECT_EQ(chart.Points->At(1).x, file.Records[1].Time);
    EXPECT_EQ(chart.Points->At(1).y, 655.0);
    const std::vector<float> values = Values(file);
    EXPECT_EQ(chart.MaxValue, *std::max_element(values.begin(), values.end()));
}

// A file that a writer is still writing: read on from where the last read ended, complete lines only.
TEST_F(RecordReaderTest, ReadingOnTakesOnlyTheRowsAddedSince) {
    Stamp at;
    const auto path = WriteCp1251("live.csv", trendscope_test::ThermoDeskRow(at, 1, 0));
    // With this set, a last line that has no line end yet is left for a later Read instead of
    // being taken as a row.
    reading.HoldBackUnfinishedLine = true;
    trendscope::ProtocolRecordReader reader(path, reading);
    RecordFile taken;
    // Collects every batch Take hands over. Discard empties the collection, though nothing in this
    // test triggers it.
    struct Sink final : trendscope::RecordSink {
        RecordFile& file;
        explicit Sink(RecordFile& f) : file(f) {}
        void Take(std::span<const trendscope::CRecord> records) override {
            file.Records.insert(file.Records.end(), records.begin(), records.end());
        }
        void Discard() override { file.Records.clear(); }
    } sink(taken);
    // Read returns the count of new records. A second Read with nothing appended returns 0, and
    // MayGrow stays true while no end marker has been read.
    EXPECT_EQ(reader.Read(sink, reading), 1u);
    EXPECT_TRUE(reader.MayGrow());
    EXPECT_EQ(reader.Read(sink, reading), 0u);
    std::ofstream(path, std::ios::binary | std::ios::app)
        << trendscope_test::ThermoDeskRow(at, 2, 0) << "05.03.2013 14:07:09 ; 0003,0";
    EXPECT_EQ(reader.Read(sink, reading), 1u);  // the unfinished third row waits for its line end
    // Completes the third row, so its value field reads "0003,00000", which is 3.
    std::ofstream(path, std::ios::binary | std::ios::app) << "0000 ; 0000,00000;;\"\"\r\n";
    EXPECT_EQ(reader.Read(sink, reading), 1u);
    EXPECT_EQ(Values(taken), (std::vector<float>{1, 2, 3}));
    std::ofstream(path, std::ios::binary | std::ios::app) << trendscope_test::SleepMarker() << "\r\n";
    EXPECT_EQ(reader.Read(sink, reading), 0u);
    // After the sleep marker the protocol is finished: no new records, and the file is no longer
    // expected to grow.
    EXPECT_FALSE(reader.MayGrow());  // the end of the protocol was read
}

TEST_F(RecordReaderTest, ThePacerYieldsByElapsedTimeNotPerLine) {
    std::string bytes;
    Stamp at;
    for (int i = 0; i < 1000; ++i) bytes += trendscope_test::ThermoDeskRow(at, i, 0);
    const auto path = WriteCp1251("many.csv", bytes);
    int yields = 0;
    // A zero interval makes the pacer yield on every data-like line, so 1000 rows give 1000
    // yields.
    trendscope::YieldPacer always([&] { ++yields; }, 1, std::chrono::milliseconds(0));
    reading.Pacer = &always;
    Read(path);
    EXPECT_EQ(yields, 1000);  // a zero interval: every data-like line
    yields = 0;
    // With an hour's interval, reading the whole file ends long before a yield is due, so the
    // count stays at 0.
    trendscope::YieldPacer hourly([&] { ++yields; }, 1, std::chrono::hours(1));
    reading.Pacer = &hourly;
    Read(path);
    EXPECT_EQ(yields, 0);
}

}  // namespace
