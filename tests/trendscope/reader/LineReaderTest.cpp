#include "trendscope/reader/LineReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope::BoundedLineReader;

std::vector<std::string> Lines(const std::filesystem::path& file, std::size_t maxLength) {
    BoundedLineReader reader(file, maxLength);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

class LineReaderTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path file = dir / "p.csv";
};

TEST_F(LineReaderTest, CrLfReadsAsLfAndALoneCrStays) {
    WriteFileBytes(file, "one\r\ntwo\rmid\r\n\r\nlast\r");
    EXPECT_EQ(Lines(file, 100), (std::vector<std::string>{"one", "two\rmid", "", "last\r"}));
}

TEST_F(LineReaderTest, NulEndsTheLineAndTheNextLineFollows) {
    WriteFileBytes(file, std::string("ab\0cd\nef\n", 9));
    EXPECT_EQ(Lines(file, 100), (std::vector<std::string>{"ab", "ef"}));
}

TEST_F(LineReaderTest, LongLinesAreCutAndTheRestSkipped) {
    WriteFileBytes(file, std::string(1'000'000, 'x') + "\r\nshort\n" + std::string(7, 'y'));
    const auto lines = Lines(file, 5);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "xxxxx");
    EXPECT_EQ(lines[1], "short");
    EXPECT_EQ(lines[2], "yyyyy");
}

TEST_F(LineReaderTest, LinesAcrossTheReadBufferKeepTheirCrRule) {
    // The reader fills 256 KiB at a time: put line ends on both sides of that edge.
    const std::size_t edge = 256 * 1024;
    std::string bytes(edge - 3, 'a');
    bytes += "\r\nbb\r\n";  // CR before the edge, LF after it
    bytes += std::string(10, 'c') + "\n";
    WriteFileBytes(file, bytes);
    const auto lines = Lines(file, edge * 2);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), edge - 3);
    EXPECT_EQ(lines[1], "bb");
    EXPECT_EQ(lines[2], std::string(10, 'c'));
}

TEST_F(LineReaderTest, OnlyRegularFilesAreRead) {
    EXPECT_FALSE(BoundedLineReader(dir / "missing.csv", 10).IsOpen());
    EXPECT_FALSE(BoundedLineReader(dir.Path(), 10).IsOpen());
    const auto fifo = dir / "fifo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(BoundedLineReader(fifo, 10).IsOpen());  // and it did not wait for a writer
    WriteFileBytes(file, "");
    BoundedLineReader empty(file, 10);
    std::string_view line;
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_FALSE(empty.Next(line));
}

TEST_F(LineReaderTest, TellsWhereLinesEndAndReadsOnFromThere) {
    WriteFileBytes(file, "one\r\n" + std::string(20, 'x') + "\nthr");
    BoundedLineReader reader(file, 10);
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_TRUE(reader.LastLineEnded());
    EXPECT_EQ(reader.Offset(), 5u);
    ASSERT_TRUE(reader.Next(line));  // cut to 10 characters, but the whole line is passed
    EXPECT_EQ(line.size(), 10u);
    EXPECT_EQ(reader.Offset(), 26u);
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "thr");
    EXPECT_FALSE(reader.LastLineEnded());  // ended by the end of the file
    EXPECT_EQ(reader.Offset(), 29u);
    BoundedLineReader later(file, 10);
    ASSERT_TRUE(later.Seek(26));
    ASSERT_TRUE(later.Next(line));
    EXPECT_EQ(line, "thr");
    EXPECT_FALSE(later.Next(line));
}

// What a follower compares between two reads: a file truncated in place keeps its identity and shows
// its new size; a file renamed over the path, or made anew there, is another one.
TEST_F(LineReaderTest, TellsWhichFileItOpenedAndItsSize) {
    WriteFileBytes(file, "one\r\ntwo\r\n");
    const BoundedLineReader first(file, 10);
    EXPECT_EQ(first.Size(), 10u);
    std::filesystem::resize_file(file, 5);
    const BoundedLineReader truncated(file, 10);
    EXPECT_EQ(truncated.Identity(), first.Identity());
    EXPECT_EQ(truncated.Size(), 5u);
    WriteFileBytes(dir / "new.csv", "three\r\n");
    std::filesystem::rename(dir / "new.csv", file);
    const BoundedLineReader renamed(file, 10);
    EXPECT_NE(renamed.Identity(), first.Identity());  // the first reader still holds the old file open
    EXPECT_EQ(renamed.Size(), 7u);
}

}  // namespace
