/*
 * Checks ReadProtocolHeader, which reads a protocol file's header into a CProtocol. Text protocols
 * are read from label lines such as "Группа:", and .xls workbooks from the first data row and the
 * folder name. The fixture writes UTF-8 test text into a temporary folder as code page 1251, and
 * Data locates the shared sample files. The tests cover quoting, the one required label, search
 * depth, the table head, line length, the yield pacer and workbook errors.
 */
#include "trendscope/reader/ProtocolHeaderReader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/reader/Workbook.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope::CProtocol;
using trendscope::ReadProtocolHeader;
using trendscope_test::DataDir;

class HeaderReaderTest : public ::testing::Test {
  protected:
    TempDir dir;

    std::string Write(const std::string& name, const std::string& utf8Lines) {
        const auto path = (dir / name).string();
        // Lines are converted to code page 1251 before writing, so byte counts in these tests take
        // one byte per Cyrillic letter.
        WriteFileBytes(path, text::Utf8ToCp1251(utf8Lines));
        return path;
    }
    std::string Data(const std::string& name) const { return std::string(DataDir()) + "/" + name; }
};

TEST_F(HeaderReaderTest, ThermoDeskProtocolReadsEveryField) {
    const auto protocol = ReadProtocolHeader(Data("1010-2013-03-05-14-07-09.csv"));
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->FilePath, Data("1010-2013-03-05-14-07-09.csv"));
    EXPECT_EQ(protocol->Group, "Печь 1");
    EXPECT_EQ(protocol->Device, "Зона 1 (адрес 16)");
    EXPECT_EQ(protocol->Detail, "Вал 12");
    EXPECT_EQ(protocol->Operation, "Закалка");
    EXPECT_EQ(protocol->Performer, "Иванов");
    EXPECT_EQ(protocol->Note, "");  // label followed directly by the closing quote
    EXPECT_EQ(protocol->StartText, "05.03.2013 / 14:07:09");
    EXPECT_EQ(protocol->ProgramName, "");
    // A freshly read protocol is white and not yet drawn.
    EXPECT_EQ(protocol->Color, trendscope::kWhite);
    EXPECT_FALSE(protocol->IsDrawn());
}

TEST_F(HeaderReaderTest, TextLayoutLabelsWithoutQuotes) {
    const auto protocol = ReadProtocolHeader(Data("old-layout.txt"));
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->Device, "Печь 7 / зона 2");  // from "Протокол:"
    EXPECT_EQ(protocol->Group, "Цех 3");
    EXPECT_EQ(protocol->Detail, "Шестерня");
    EXPECT_EQ(protocol->ProgramName, "12");
    EXPECT_EQ(protocol->StartText, "01.02.2010 / 08:00:00");
}

TEST_F(HeaderReaderTest, QuotedValuesLoseQuoteAndBlanks) {
    const auto path =
        Write("q.csv", ";;;;\"Группа:   Печь 1   \"\r\n;;;;\"Деталь: \"\r\n;;;;\"Операция:\"\r\nДАТА\r\n");
    const auto protocol = ReadProtocolHeader(path);
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->Group, "Печь 1");
    EXPECT_EQ(protocol->Detail, "");
    EXPECT_EQ(protocol->Operation, "");  // the character after the label (the quote) goes with it
}

TEST_F(HeaderReaderTest, OnlyTheGroupLabelIsRequired) {
    const auto onlyGroup = ReadProtocolHeader(Write("a.csv", "Группа: Г\r\n"));
    ASSERT_TRUE(onlyGroup);
    EXPECT_EQ(onlyGroup->Group, "Г");
    EXPECT_EQ(onlyGroup->Device, "");
    EXPECT_EQ(onlyGroup->StartText, "");
    // Every label except "Группа:" is present, and the file is still refused.
    EXPECT_FALSE(ReadProtocolHeader(
        Write("b.csv",
              "Устройство: У\r\nДеталь: Д\r\nОперация: О\r\nИсполнитель: И\r\n"
              "Примечание: П\r\nПрограмма: 1\r\nВремя начала процесса: 1.1.2000 / 0:0:0\r\n")));
}

TEST_F(HeaderReaderTest, SearchDeepLimitsTheLinesRead) {
    const auto path = Write("deep.csv", "1\r\n2\r\n3\r\n4\r\n5\r\nГруппа: шестая строка\r\n");
    // The group label is on the sixth line: a depth of 5 stops before it, 6 reaches it, and 0
    // reads no line at all.
    EXPECT_FALSE(ReadProtocolHeader(path, 5));
    EXPECT_TRUE(ReadProtocolHeader(path, 6));
    EXPECT_FALSE(ReadProtocolHeader(Write("first.csv", "Группа: x\r\n"), 0));
}

TEST_F(HeaderReaderTest, TableHeadEndsTheHeaderAfterItsOwnLabels) {
    // The "ДАТА" line is still searched for labels, so its note is read, but the "Группа:" line
    // after it is not.
    const auto protocol = ReadProtocolHeader(Write("h.csv",
                                                   "Группа: первая\r\nДеталь: старая\r\nДеталь: новая\r\n"
                                                   "ДАТА Примечание: в строке ДАТА\r\nГруппа: после\r\n"));
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->Group, "первая");
    EXPECT_EQ(protocol->Detail, "новая");  // a later line overwrites
    EXPECT_EQ(protocol->Note, "в строке ДАТА");
}

TEST_F(HeaderReaderTest, ProtocolLabelWinsOverDeviceOnTheSameLine) {
    // "Устройство:" and "Протокол:" on one line both set Device, and "Протокол:" wins.
    const auto protocol = ReadProtocolHeader(Write("p.csv", "Группа: Г  Устройство: У1  Протокол: П1\r\n"));
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->Device, "П1");
    // Each label's value runs to the end of the line.
    EXPECT_EQ(protocol->Group, "Г  Устройство: У1  Протокол: П1");
}

TEST_F(HeaderReaderTest, HeaderLinesBeyondTheLimitAreCut) {
    const std::string value(20000, 'v');
    const auto protocol = ReadProtocolHeader(Write("long.csv", "Группа: " + value + "\r\n"));
    ASSERT_TRUE(protocol);
    // The six letters, the colon and the blank take one byte each, 8 in all.
    const std::size_t labelBytes = 8;  // "Группа: " in code page 1251
    // The value is what remains of a line cut to kMaxHeaderLineLength bytes, once the label is
    // taken off.
    EXPECT_EQ(protocol->Group, std::string(trendscope::kMaxHeaderLineLength - labelBytes, 'v'));
}

TEST_F(HeaderReaderTest, MissingFileIsRejected) {
    EXPECT_FALSE(ReadProtocolHeader((dir / "none.csv").string()));
}

TEST_F(HeaderReaderTest, ThePacerTicksOncePerFile) {
    int yields = 0;
    // With these arguments each file tried gives one yield, including the file that does not
    // exist.
    trendscope::YieldPacer pacer([&] { ++yields; }, 1, std::chrono::milliseconds(0));
    ReadProtocolHeader(Data("old-layout.txt"), 1000, &pacer);
    ReadProtocolHeader((dir / "none.csv").string(), 1000, &pacer);
    EXPECT_EQ(yields, 2);
}

TEST_F(HeaderReaderTest, WorkbookHeaderIsTheFirstDataRowAndTheFolderName) {
    const auto protocol = ReadProtocolHeader(Data("furnace.xls"));
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->StartText, "05.03.2013 14:07:09");
    // Device comes from the name of the folder holding the workbook, here the data folder, and
    // Group stays empty.
    EXPECT_EQ(protocol->Device, "data");
    EXPECT_EQ(protocol->Group, "");
    const auto cyrillic = ReadProtocolHeader(Data("печь-3.xls"));  // sheet "ПЕЧЬ-3": case does not matter
    ASSERT_TRUE(cyrillic);
    EXPECT_EQ(cyrillic->StartText, "01.01.2014 00:00:01");
}

TEST_F(HeaderReaderTest, WorkbookRejectionsAndErrors) {
    // A workbook with a header but no data row gives no protocol, while a wrong sheet or a
    // truncated file throws WorkbookError.
    EXPECT_FALSE(ReadProtocolHeader(Data("header-only.xls")));
    EXPECT_THROW(ReadProtocolHeader(Data("wrong-sheet.xls")), trendscope::WorkbookError);
    EXPECT_THROW(ReadProtocolHeader(Data("truncated.xls")), trendscope::WorkbookError);
    // A folder named with ".xls" makes a text protocol below it a workbook, which it is not.
    std::filesystem::create_directory(dir / "old.xls.d");
    const auto path = Write("old.xls.d/p.csv", "Группа: x\r\n");
    EXPECT_THROW(ReadProtocolHeader(path), trendscope::WorkbookError);
}

TEST_F(HeaderReaderTest, WorkbookInTheCurrentFolderTakesItsFileNameAsDevice) {
    std::filesystem::copy_file(Data("furnace.xls"), dir / "furnace.xls");
    // While the guard lives, the temporary folder is current, so the path's folder is "." and
    // Device takes the file name instead.
    testing_support::CurrentDirGuard cwd(dir.Path());
    const auto protocol = ReadProtocolHeader("./furnace.xls");
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->Device, "furnace.xls");
}

}  // namespace
