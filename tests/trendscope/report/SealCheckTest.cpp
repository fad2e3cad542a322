// trendscope --verify on a small archive: whole, a protocol changed, a protocol removed, a ledger
// reordered or with a line removed, and files nobody sealed.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "common/seal/Ledger.h"
#include "common/seal/ProtocolSeal.h"
#include "tests/support/TestSupport.h"
#include "trendscope/report/SealCheck.h"

namespace trendscope::report {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// A group line, then `rows` heating rows at seconds 0, 1, …; the second is written as one digit,
// so more than 10 rows would give bad times.
std::string Protocol(int rows) {
    std::string text = "\r\n;;;;\"Группа: Печь 1\"\r\n";
    for (int i = 0; i < rows; ++i)
        text += "05.03.2013 14:07:0" + std::to_string(i) +
                " ; 0500,06250 ; 0000,00000;;\" 03  02   НАГРЕВ   00:00:16  ------\"\r\n";
    return text;
}

// damage changes the sealed archive before the check; output and exitCode are what the verify mode
// must print and return.
struct VerifyCase {
    const char* name;
    std::function<void(const fs::path& archive)> damage;
    const char* output;
    int exitCode;
};

class SealCheckTest : public ::testing::TestWithParam<VerifyCase> {};

const VerifyCase kCases[] = {
    {"whole", [](const fs::path&) {},
     "MATCH a.csv\nMATCH b.csv\nMATCH c.csv\nledger: 3 lines, chain whole\n"
     "UNSEALED sub/old.txt\n",
     0},
    {"changed", [](const fs::path& a) { WriteFileBytes(a / "b.csv", Protocol(2) + "x"); },
     "MATCH a.csv\nMISMATCH b.csv\nMATCH c.csv\nledger: 3 lines, chain whole\nUNSEALED sub/old.txt\n", 1},
    {"removed", [](const fs::path& a) { fs::remove(a / "b.csv"); },
     "MATCH a.csv\nMATCH c.csv\nMISSING b.csv\nledger: 3 lines, chain whole\nUNSEALED sub/old.txt\n", 1},
    {"reordered",
     [](const fs::path& a) {
         std::string bytes = ReadFileBytes(a / seal::kLedgerFileName);
         const auto first = bytes.find("\r\n") + 2;
         WriteFileBytes(a / seal::kLedgerFileName, bytes.substr(first) + bytes.substr(0, first));
     },
     "MATCH a.csv\nMATCH b.csv\nMATCH c.csv\nledger: chain broken at line 1\nUNSEALED sub/old.txt\n", 1},
    {"a line removed",
     [](const fs::path& a) {
         std::string bytes = ReadFileBytes(a / seal::kLedgerFileName);
         const auto first = bytes.find("\r\n") + 2;
         const auto second = bytes.find("\r\n", first) + 2;
         WriteFileBytes(a / seal::kLedgerFileName, bytes.erase(first, second - first));
     },
     "MATCH a.csv\nUNSEALED b.csv\nMATCH c.csv\nledger: chain broken at line 2\nUNSEALED sub/old.txt\n", 1},
    {"a sidecar and a new run beside",
     [](const fs::path& a) {
         // The expected output lists d.csv as UNSEALED and has no line for d.prog, with exit code
         // 0: a new unsealed file alone does not fail the check.
         WriteFileBytes(a / "d.prog", "[Program]\r\n");
         WriteFileBytes(a / "d.csv", Protocol(1));
     },
     "MATCH a.csv\nMATCH b.csv\nMATCH c.csv\nUNSEALED d.csv\nledger: 3 lines, chain whole\nUNSEALED "
     "sub/old.txt\n",
     0},
};

TEST_P(SealCheckTest, PrintsOneLinePerFileAndTheChain) {
    testing_support::TempDir dir;
    const fs::path archive = dir.Path();
    // The three protocols are sealed in turn before the file in sub is written, so that file is
    // never sealed.
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        WriteFileBytes(archive / name, Protocol(2));
        ASSERT_TRUE(seal::SealProtocol(archive / name, 2, seal::SealEnd::End, {2013, 3, 5, 15, 0, 0, 0}));
    }
    fs::create_directories(archive / "sub");
    WriteFileBytes(archive / "sub" / "old.txt", "old");
    GetParam().damage(archive);
    std::ostringstream out, err;
    EXPECT_EQ(RunVerifyMode(archive, out, err), GetParam().exitCode);
    EXPECT_EQ(out.str(), GetParam().output);
    EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Archives, SealCheckTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(SealCheck, AFolderThatIsNotThereIsSaid) {
    std::ostringstream out, err;
    // A missing folder gives exit code 1, nothing on the report stream, and a message on the error
    // stream naming the path.
    EXPECT_EQ(RunVerifyMode("/nonexistent/archive", out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("/nonexistent/archive"), std::string::npos);
}

}  // namespace
}  // namespace trendscope::report
