// Bad input never crashes or hangs a reader, and what it reads keeps the readers' promises: random bytes,
// NUL bytes, a 10 MB line, damaged ThermoDesk rows, damaged workbooks. Run under AddressSanitizer and
// UBSan with the other unit tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/ProtocolPath.h"
#include "trendscope/reader/RecordReader.h"
#include "trendscope/reader/Workbook.h"

namespace {

using namespace std::string_literals;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A header field is what follows its label on one header line.
void ExpectFieldsWithinALine(const trendscope::CProtocol& protocol) {
    // The eight string fields are walked by pointer so one check covers them all. Each is
    // converted back to CP1251 before measuring, so kMaxHeaderLineLength is compared with the
    // bytes the field takes in the file, not with its longer UTF-8 form.
    for (const std::string* field :
         {&protocol.Group, &protocol.Device, &protocol.Detail, &protocol.Operation, &protocol.Performer,
          &protocol.Note, &protocol.StartText, &protocol.ProgramName}) {
        EXPECT_LE(text::Utf8ToCp1251(*field).size(), trendscope::kMaxHeaderLineLength);
    }
}

// Every record must have a finite time and value. No value may exceed reading.MaxValue, so the
// running maximum the reader keeps covers each record it handed out.
void ExpectSoundRecords(const trendscope::RecordFile& file, const trendscope::RecordReading& reading) {
    for (const trendscope::CRecord& record : file.Records) {
        EXPECT_TRUE(std::isfinite(record.Time) && std::isfinite(record.Value))
            << record.Time << " " << record.Value;
        EXPECT_LE(record.Value, reading.MaxValue);
    }
}

// Both readers on one file, both value columns: workbook errors are an allowed outcome, nothing else is.
// Returns the records of the first value column (none after a workbook error).
std::vector<trendscope::CRecord> ReadBoth(const std::string& path) {
    // A header read may throw WorkbookError, which counts as an allowed outcome. The field-length
    // check runs only for paths IsWorkbookPath does not take as workbooks.
    try {
        if (const auto protocol = trendscope::ReadProtocolHeader(path);
            protocol && !trendscope::IsWorkbookPath(path))
            ExpectFieldsWithinALine(*protocol);
    } catch (const trendscope::WorkbookError&) {
    }
    // Stays empty when column 0 throws, so callers see no records after a workbook error.
    std::vector<trendscope::CRecord> first;
    // Each column gets a fresh RecordReading, so nothing from column 0's read, such as its
    // MaxValue, carries into column 1's.
    for (int column : {0, 1}) {
        trendscope::RecordReading reading;
        reading.ValueColumn = column;
        try {
            trendscope::RecordFile file = trendscope::ReadProtocolRecords(path, reading);
            ExpectSoundRecords(file, reading);
            // Moved only after ExpectSoundRecords has looked at them, since file is not used
            // again.
            if (column == 0) first = std::move(file.Records);
        } catch (const trendscope::WorkbookError&) {
        }
    }
    return first;
}

// Exact equality: a record matches one of the undamaged file's only when time and value are bit
// for bit the same, and a NaN matches nothing.
bool SameRecord(const trendscope::CRecord& a, const trendscope::CRecord& b) {
    return a.Time == b.Time && a.Value == b.Value;
}

// Every record that is one of `whole`'s comes in `whole`'s order.
void ExpectInFileOrder(const std::vector<trendscope::CRecord>& records,
                       const std::vector<trendscope::CRecord>& whole) {
    // Starting at -1 lets a first match at index 0 pass EXPECT_GT. Records absent from whole are
    // passed over, so damage may add foreign records but not reorder known ones. For example,
    // matches at indices 2, 5, 3 fail on the 3.
    std::ptrdiff_t last = -1;
    for (const trendscope::CRecord& record : records) {
        const auto found =
            std::find_if(whole.begin(), whole.end(), [&](const auto& w) { return SameRecord(w, record); });
        if (found == whole.end()) continue;
        EXPECT_GT(found - whole.begin(), last) << "a record out of the file's order";
        last = found - whole.begin();
    }
}

// An empty alphabet draws from all 256 byte values. Otherwise each byte is an alphabet character
// picked by modulo. A size of 0 gives an empty string.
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
    // A fixed seed makes every run draw the same bytes, so a failing round repeats.
    std::mt19937 random{20130305};
};

TEST_F(ReaderFuzzTest, RandomBytesAsTextProtocols) {
    // Bytes drawn from the characters that steer the reader make the paths through it likely.
    const std::string steering = "0123456789.,:; -e'\"\r\n\t\0ДАТАГруппа:"s;
    // Odd rounds draw from the steering characters and even rounds from every byte value. File
    // sizes run from 0 to 3999 bytes.
    for (int round = 0; round < 300; ++round) {
        const auto path = (dir / "f.csv").string();
        WriteFileBytes(path,
                       RandomBytes(random, random() % 4000, round % 2 ? std::string_view(steering) : ""));
        // A fatal failure inside ReadBoth stops the test at that round; EXPECT failures are
        // reported and the rounds go on.
        ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    }
}

TEST_F(ReaderFuzzTest, MutatedThermoDeskRows) {
    // Each row its own second and value; a no-answer row after every tenth, at an hour no row has.
    std::string good = trendscope_test::ThermoDeskHeader({});
    std::vector<trendscope::CRecord> whole;
    std::vector<std::string> noAnswerRows;
    std::set<double> noAnswerTimes;
    for (int i = 0; i < 50; ++i) {
        // With i below 50, i / 60 is always 0, so the rows fall at 14:07:00 through 14:07:49. Row
        // i carries value 100 + i and i in the second column.
        good += trendscope_test::ThermoDeskRow({5, 3, 2013, 14, 7 + i / 60, i % 60}, 100 + i, i);
        whole.push_back({*trendscope::EncodeDateTime(2013, 3, 5, 14, 7 + i / 60, i % 60), 100.0f + i});
        // True for i = 9, 19, 29, 39 and 49: five no-answer rows, at 22:00:09 and so on. No data
        // row is at hour 22, so a record at one of these times can only come from a no-answer row.
        if (i % 10 == 9) {
            const trendscope_test::Stamp at{5, 3, 2013, 22, 0, i};
            noAnswerRows.push_back(trendscope_test::NoAnswerRow(at));
            noAnswerTimes.insert(*trendscope::EncodeDateTime(2013, 3, 5, 22, 0, i));
            good += noAnswerRows.back();
        }
    }
    const auto path = (dir / "m.csv").string();
    WriteFileBytes(path, good);
    const std::vector<trendscope::CRecord> undamaged = ReadBoth(path);
    // The undamaged file must give exactly the 50 data rows. The five no-answer rows give nothing.
    ASSERT_TRUE(std::equal(undamaged.begin(), undamaged.end(), whole.begin(), whole.end(), SameRecord))
        << "one record per data row of the undamaged file, in its order";
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Twenty single-byte overwrites keep the length. The cut that follows takes a random
        // length below the full size, which may be 0 and leave an empty file.
        for (int flips = 0; flips < 20; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        bytes = bytes.substr(0, random() % bytes.size());
        WriteFileBytes(path, bytes);
        std::vector<trendscope::CRecord> records;
        ASSERT_NO_FATAL_FAILURE(records = ReadBoth(path));
        // Damage may drop or change records, but those that still match keep the file's order.
        ExpectInFileOrder(records, whole);
        for (const std::string& row : noAnswerRows) {
            // Only a no-answer row that survived byte for byte is checked, since one hit by a flip
            // may have turned into a data row.
            if (bytes.find(row) == std::string::npos) continue;  // damaged or cut off
            for (const trendscope::CRecord& record : records)
                EXPECT_EQ(noAnswerTimes.count(record.Time), 0u) << "a record from the no-answer row " << row;
        }
    }
}

TEST_F(ReaderFuzzTest, TenMegabyteLineAndNulBytes) {
    const auto path = (dir / "big.csv").string();
    // A 10 MiB header line, 5000 NUL bytes, a row with NULs inside its value field and a row whose
    // value field is 3 MiB of commas. The reader must get through all of it without a fatal
    // failure.
    std::string line = "Группа: x " + std::string(10 * 1024 * 1024, '7') + "\n";
    line += std::string(5000, '\0') + "\n05.03.2013 14:07:09 ; 0001,0\0\0 ; 0002,0;;\n"s;
    line += std::string("05.03.2013 14:07:09 ; ") + std::string(3 * 1024 * 1024, ',') + " ; 1\n";
    WriteFileBytes(path, line);
    ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    trendscope::RecordReading reading;
    // The file still opens as a text protocol despite the oversized and NUL-filled lines.
    EXPECT_TRUE(trendscope::ReadProtocolRecords(path, reading).Opened);
}

TEST_F(ReaderFuzzTest, TruncatedAndDamagedWorkbooks) {
    const std::string whole = ReadFileBytes(std::string(trendscope_test::DataDir()) + "/furnace.xls");
    const auto path = (dir / "furnace.xls").string();
    WriteFileBytes(path, whole);
    const std::vector<trendscope::CRecord> records = ReadBoth(path);
    ASSERT_EQ(records.size(), 3u) << "the undamaged workbook's rows";
    // Cuts every 97 bytes, starting with an empty file. A cut workbook may throw, which ReadBoth
    // absorbs, or give records; it must never give one the whole workbook lacks, or give them out
    // of order.
    for (std::size_t length = 0; length < whole.size(); length += 97) {
        WriteFileBytes(path, whole.substr(0, length));
        std::vector<trendscope::CRecord> cut;
        ASSERT_NO_FATAL_FAILURE(cut = ReadBoth(path));
        for (const trendscope::CRecord& record : cut) {
            EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) {
                return SameRecord(r, record);
            })) << "a cut workbook gave a record the whole one does not have";
        }
        ExpectInFileOrder(cut, records);
    }
    for (int round = 0; round < 200; ++round) {
        std::string bytes = whole;
        // Eight overwrites keep the size. Only the absence of crashes is checked here, since a
        // changed cell may read as any other value.
        for (int flips = 0; flips < 8; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        WriteFileBytes(path, bytes);
        ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
    }
    // Pure noise under a .xls name, so the workbook path gets input with no structure at all.
    WriteFileBytes(path, RandomBytes(random, 10000));
    ASSERT_NO_FATAL_FAILURE(ReadBoth(path));
}

}  // namespace
