// The ledger of sealed protocols: the digest against known values, the line and its chain, appends
// from several threads, and every kind of damage a check must find.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "common/seal/Ledger.h"
#include "common/seal/LedgerFile.h"
#include "common/seal/ProtocolSeal.h"
#include "common/seal/Sha256.h"
#include "tests/support/TestSupport.h"

namespace seal {
namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Binary mode keeps the CRLF line ends exactly as given.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Splits on CRLF. Text after the last CRLF is dropped, so a cut final line shows only once
// something follows it.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t from = 0, at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(bytes.substr(from, at - from));
    return lines;
}

// Ends every line, including the last, with CRLF, as the ledger does.
std::string Join(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

TEST(Sha256, KnownDigestsOfTextAndFile) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    TempDir dir;
    // Larger than one read of the file, so that the digest spans several updates.
    const std::string big(200000, 'x');
    WriteBytes(dir / "big", big);
    const auto digest = FileSha256(dir / "big");
    ASSERT_TRUE(digest);
    // bytes reports the file's size alongside its digest.
    EXPECT_EQ(digest->bytes, big.size());
    EXPECT_EQ(digest->sha256, Sha256Hex(big));
    EXPECT_FALSE(FileSha256(dir / "missing"));
}

TEST(LedgerLine, HashCoversTheLineUpToItsLastSeparator) {
    LedgerEntry entry;
    entry.seq = 1;
    entry.file = "1010-2013-03-05-14-07-09.csv";
    entry.bytes = 1234;
    entry.rows = 7;
    entry.sha256 = std::string(64, 'a');
    entry.end = "noanswer";
    entry.closed = "05.03.2013 14:20:00";
    // Fields are joined by ';'. A missing programme digest is written as '-', and the first line's
    // prev is kFirstPrev. The hash covers everything up to and including the last separator and is
    // then appended.
    const std::string line = FormatLedgerLine(entry);
    const std::string hashed = "1;1010-2013-03-05-14-07-09.csv;1234;7;" + std::string(64, 'a') +
                               ";-;noanswer;05.03.2013 14:20:00;" + std::string(kFirstPrev) + ";";
    EXPECT_EQ(line, hashed + Sha256Hex(hashed));
    const auto parsed = ParseLedgerLine(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->file, entry.file);
    EXPECT_EQ(parsed->rows, 7u);
    EXPECT_EQ(parsed->hash, entry.hash);
    // "b" in the byte-count field is not a number, and the next line lacks the hash field, so both
    // must be rejected.
    EXPECT_FALSE(ParseLedgerLine("1;a;b;7;x;-;end;t;p;h"));
    EXPECT_FALSE(ParseLedgerLine("1;a;1;7;x;-;end;t;p"));
}

TEST(SealEndWords, AsTheLedgerSpellsThem) {
    EXPECT_EQ(SealEndWord(SealEnd::End), "end");
    EXPECT_EQ(SealEndWord(SealEnd::NoAnswer), "noanswer");
    EXPECT_EQ(SealEndWord(SealEnd::Sleep), "sleep");
    EXPECT_EQ(SealEndWord(SealEnd::Exit), "exit");
    EXPECT_EQ(SealEndWord(SealEnd::Recovered), "recovered");
}

class LedgerFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string Ledger() const { return ReadFileBytes(dir / kLedgerFileName); }

    // seq and prev are left unset here; the next test shows that AppendToLedger numbers lines from
    // one and chains each to the line before.
    void Append(const std::string& name) {
        LedgerEntry entry;
        entry.file = name;
        entry.sha256 = Sha256Hex(name);
        entry.end = "end";
        entry.closed = "05.03.2013 14:20:00";
        ASSERT_TRUE(AppendToLedger(dir.Path(), entry));
    }
};

TEST_F(LedgerFileTest, AppendsChainFromZerosAndCountFromOne) {
    Append("a.csv");
    Append("b.csv");
    Append("c.csv");
    const LedgerCheck check = CheckLedger(Ledger());
    EXPECT_EQ(check.lines, 3u);
    EXPECT_FALSE(check.brokenAt);
    ASSERT_EQ(check.entries.size(), 3u);
    EXPECT_EQ(check.entries[0].prev, kFirstPrev);
    EXPECT_EQ(check.entries[1].prev, check.entries[0].hash);
    EXPECT_EQ(check.entries[2].seq, 3u);
    EXPECT_TRUE(Ledger().ends_with("\r\n"));
}

TEST_F(LedgerFileTest, AppendsFromManyThreadsNeverInterleave) {
    // Eight threads append twenty entries each, making 160 lines. Any interleaving would split a
    // line or break the chain.
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) Append(std::to_string(t) + "-" + std::to_string(i) + ".csv");
        });
    }
    for (auto& writer : writers) writer.join();
    const LedgerCheck check = CheckLedger(Ledger());
    EXPECT_EQ(check.lines, 160u);
    EXPECT_FALSE(check.brokenAt);
}

TEST_F(LedgerFileTest, ALedgerLongerThanItsReadTailChainsOnFromItsLastLine) {
    const std::string longName(300, 'n');
    // Lines of about 400 bytes push the ledger past 65536 bytes. Each append must still chain from
    // the true last line, even though the file is longer than the tail it reads.
    for (int i = 0; i < 250; ++i) Append(longName + std::to_string(i) + ".csv");  // about 100 KB
    const LedgerCheck check = CheckLedger(Ledger());
    EXPECT_EQ(check.lines, 250u);
    EXPECT_FALSE(check.brokenAt);
    EXPECT_GT(Ledger().size(), 65536u);
}

TEST_F(LedgerFileTest, ACutLastLineBreaksTheChainThereAndTheNextAppendStartsANewLine) {
    Append("a.csv");
    WriteBytes(dir / kLedgerFileName, Ledger() + "2;b.csv;1");
    Append("c.csv");
    const auto lines = Lines(Ledger());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "2;b.csv;1");
    EXPECT_TRUE(lines[2].starts_with("3;c.csv;"));
    EXPECT_EQ(CheckLedger(Ledger()).brokenAt, 2u);
}

// Each way of tampering with a whole ledger of four lines, and the first line the check must name.
struct Damage {
    const char* name;
    std::function<void(std::vector<std::string>&)> apply;
    std::optional<std::size_t> brokenAt;
};

TEST_F(LedgerFileTest, ChecksFindEveryKindOfDamage) {
    for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"}) Append(name);
    const auto whole = Lines(Ledger());
    const Damage damages[] = {
        {"none", [](auto&) {}, std::nullopt},
        {"a field changed", [](auto& l) { l[1].replace(l[1].find(";0;"), 3, ";9;"); }, 2},
        {"a line removed", [](auto& l) { l.erase(l.begin() + 1); }, 2},
        {"two lines swapped", [](auto& l) { std::swap(l[1], l[2]); }, 2},
        {"the last line removed", [](auto& l) { l.pop_back(); }, std::nullopt},  // only a later seal can tell
        {"a line rehashed after a change",
         [](auto& l) {
             auto entry = *ParseLedgerLine(l[2]);
             entry.rows = 99;
             l[2] = FormatLedgerLine(entry);
         },
         4},
        {"garbage appended", [](auto& l) { l.push_back("garbage"); }, 5},
    };
    for (const Damage& damage : damages) {
        // Every damage starts from a fresh copy of the intact four lines.
        auto lines = whole;
        damage.apply(lines);
        EXPECT_EQ(CheckLedger(Join(lines)).brokenAt, damage.brokenAt) << damage.name;
    }
}

TEST(ProtocolSealTest, SealsTheFileAndItsSidecarWithTheRowsItHolds) {
    TempDir dir;
    // Only the two timestamped measurement lines count as data rows; the blank line, the group
    // header and the closing status line do not.
    const std::string protocol =
        "\r\n;;;;\"Группа: 1\"\r\n"
        "05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\" 03  02   НАГРЕВ   00:00:16  ------\"\r\n"
        "05.03.2013 14:07:19 ; 0510,06250 ; 0000,00000;;\" 03  02   НАГРЕВ   00:00:26  ------\"\r\n"
        "05.03.2013 14:07:20;;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n";
    EXPECT_EQ(CountDataRows(protocol), 2u);
    WriteBytes(dir / "1010-2013-03-05-14-07-09.csv", protocol);
    WriteBytes(dir / "1010-2013-03-05-14-07-09.prog", "[Program]\r\n");
    // The sidecar is the same name with .prog in place of .csv.
    EXPECT_EQ(SidecarPath(dir / "1010-2013-03-05-14-07-09.csv"), dir / "1010-2013-03-05-14-07-09.prog");
    // The ledger is written into the protocol's own folder, and the closing time comes from the
    // given fields as dd.mm.yyyy hh:mm:ss.
    ASSERT_TRUE(
        SealProtocol(dir / "1010-2013-03-05-14-07-09.csv", 2, SealEnd::NoAnswer, {2013, 3, 5, 14, 7, 21, 0}));
    const auto entry = CheckLedger(ReadFileBytes(dir / kLedgerFileName)).entries.at(0);
    EXPECT_EQ(entry.file, "1010-2013-03-05-14-07-09.csv");
    EXPECT_EQ(entry.bytes, protocol.size());
    EXPECT_EQ(entry.rows, 2u);
    EXPECT_EQ(entry.sha256, Sha256Hex(protocol));
    EXPECT_EQ(entry.progSha256, Sha256Hex("[Program]\r\n"));
    EXPECT_EQ(entry.end, "noanswer");
    EXPECT_EQ(entry.closed, "05.03.2013 14:07:21");
    // A protocol that does not exist cannot be sealed.
    EXPECT_FALSE(SealProtocol(dir / "gone.csv", 0, SealEnd::End, {}));
}

}  // namespace
}  // namespace seal
