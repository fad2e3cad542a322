// Bad input never crashes or hangs a reader: random bytes, NUL bytes, a 10 MB line, damaged workbooks.
// Run under AddressSanitizer and UBSan with the other unit tests.

#include <gtest/gtest.h>

#include <random>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/RecordReader.h"
#include "trendscope/reader/Workbook.h"

namespace {

using namespace std::string_literals;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Both readers on one file; workbook errors are an allowed outcome, nothing else is.
void ReadBoth(const std::string& path) {
    trendscope::RecordReading reading;
    try {
        trendscope::ReadProtocolHeader(path);
    } catch (const trendscope::WorkbookError&) {
    }
    for (int column : {0, 1}) {
        reading.ValueColumn = column;
        try {
            trendscope::ReadProtocolRecords(path, reading);
        } catch (const trendscope::WorkbookError&) {
        }
    }
}

std::string RandomBytes(std::mt19937& random, std::size_t size, std::string_view alphabet = {}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = alphabet.empty() ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()];
    }
    return bytes;
}

class ReaderFuzzTest : public ::testing::Test {
protected:
    TempDir dir;
    std::mt19937 random{20130305};
};

TEST_F(ReaderFuzzTest, RandomBytesAsTextProtocols) {
    // Bytes drawn from the characters that steer the reader make the paths through it likely.
    const std::string steering = "0123456789.,:; -e'\"\r\n\t\0ДАТАГруппа:"s;
    for (int round = 0; round < 300; ++round) {
        const auto path = (dir / "f.csv").string();
        WriteFileBytes(path,
                       RandomBytes(random, random() % 4000, round % 2 ? std::string_view(steering) : ""));
        ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    }
}

TEST_F(ReaderFuzzTest, MutatedThermoDeskRows) {
    std::string good = trendscope_test::ThermoDeskHeader({});
    for (int i = 0; i < 50; ++i) good += trendscope_test::ThermoDeskRow({}, 100 + i, i);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        for (int flips = 0; flips < 20; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        const auto path = (dir / "m.txt").string();
        WriteFileBytes(path, bytes.substr(0, random() % bytes.size()));
        ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    }
}

TEST_F(ReaderFuzzTest, TenMegabyteLineAndNulBytes) {
    const auto path = (dir / "big.csv").string();
    std::string line = "Группа: x " + std::string(10 * 1024 * 1024, '7') + "\n";
    line += std::string(5000, '\0') + "\n05.03.2013 14:07:09 ; 0001,0\0\0 ; 0002,0;;\n"s;
    line += std::string("05.03.2013 14:07:09 ; ") + std::string(3 * 1024 * 1024, ',') + " ; 1\n";
    WriteFileBytes(path, line);
    ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    trendscope::RecordReading reading;
    EXPECT_TRUE(trendscope::ReadProtocolRecords(path, reading).Opened);
}

TEST_F(ReaderFuzzTest, TruncatedAndDamagedWorkbooks) {
    const std::string whole = ReadFileBytes(std::string(trendscope_test::DataDir()) + "/furnace.xls");
    ASSERT_GT(whole.size(), 1000u);
    const auto path = (dir / "furnace.xls").string();
    for (std::size_t length = 0; length < whole.size(); length += 97) {
        WriteFileBytes(path, whole.substr(0, length));
        ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    }
    for (int round = 0; round < 200; ++round) {
        std::string bytes = whole;
        for (int flips = 0; flips < 8; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        WriteFileBytes(path, bytes);
        ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    }
    WriteFileBytes(path, RandomBytes(random, 10000));
    ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
}

}  // namespace
