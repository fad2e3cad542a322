/*
 * Exercises ini::ProfileFile against a real file in a fresh temporary folder. Fixtures and
 * expectations are written as UTF-8 literals and converted to Cp1251 on the way to and from disk.
 * The tests pin down several behaviours: case-insensitive and trimmed lookups, key order, in-place
 * rewrites that end every line with CRLF, and the cut of over-long values. They also cover
 * first-section-wins duplicates, snapshots, UTF-8 files with a byte-order mark, and refusal to
 * rewrite a file that could not be read. Tests change the file between calls without touching the
 * object, so each call must see the file as it is on disk at that moment.
 */
#include "common/ini/ProfileFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Members are initialised in declaration order: file is built from dir, and profile from file.
// Reordering them would hand an unbuilt member to the next one.
class ProfileFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path file = dir / "thermodesk.ini";
    ini::ProfileFile profile{file};

    // The two Disk overloads let each test speak UTF-8 while the file itself holds Cp1251 bytes.
    void Disk(const std::string& utf8) { WriteFileBytes(file, text::Utf8ToCp1251(utf8)); }
    std::string Disk() const { return text::Cp1251ToUtf8(ReadFileBytes(file)); }
};

TEST_F(ProfileFileTest, NamesIgnoreCaseAndValuesAreTrimmed) {
    // Spaces around the key and the value must be trimmed. The Cyrillic section shows that case
    // folding is not limited to ASCII letters.
    Disk("[System]\r\n  CommPort =  3  \r\nProtocol=TavirOPC\r\n[Группа]\r\nКлюч = значение\r\n");
    EXPECT_EQ(profile.Read("SYSTEM", "commport"), "3");
    EXPECT_EQ(profile.Read("system", "PROTOCOL"), "TavirOPC");
    EXPECT_EQ(profile.Read("ГРУППА", "ключ"), "значение");
    EXPECT_EQ(profile.Read("System", "Missing"), std::nullopt);
    // ReadString returns its default when the section is missing altogether, not only when the key
    // is missing.
    EXPECT_EQ(profile.ReadString("Nowhere", "Key", "fallback"), "fallback");
    EXPECT_TRUE(profile.SectionExists("группа"));
    EXPECT_FALSE(profile.SectionExists("Group0"));
}

TEST_F(ProfileFileTest, HistoryKeysAreListedInFileOrderWithEmptyValues) {
    // The lines end in bare LF, a comment line sits among the keys, and one key is padded with
    // spaces. Keys must come back trimmed and in file order, and an inner space must stay, as in
    // the first key.
    Disk("[Detail]\nВал 12=\nшестерня=\n; comment\n  Корпус  =\n[Operation]\nзакалка=\n");
    EXPECT_EQ(profile.Keys("detail"), (std::vector<std::string>{"Вал 12", "шестерня", "Корпус"}));
    EXPECT_EQ(profile.Read("Detail", "ВАЛ 12"), "");
    EXPECT_TRUE(profile.Keys("Person").empty());
}

TEST_F(ProfileFileTest, WriteReplacesInPlaceAppendsToSectionOrCreatesSectionAtEnd) {
    // The expected bytes show three things. x is replaced where it stood, and w goes after the
    // last key of A but before A's blank line. C is appended at the end with an empty value
    // written as "k=". Every line end becomes CRLF, although the input used LF.
    Disk("[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ASSERT_TRUE(profile.Write("a", "X", "10"));
    ASSERT_TRUE(profile.Write("A", "w", "4"));
    ASSERT_TRUE(profile.Write("C", "k", ""));
    EXPECT_EQ(Disk(), "[A]\r\nx=10\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=\r\n");
}

TEST_F(ProfileFileTest, CyrillicKeySurvivesWriteAndReadBackAsCp1251OnDisk) {
    ASSERT_TRUE(profile.Write("Person", "Иванов И.И.", ""));
    ASSERT_TRUE(profile.Write("Group0", "Caption", "Печь №1"));
    // The raw bytes are compared, not decoded again, so the on-disk encoding is pinned and a round
    // trip cannot hide a wrong one.
    EXPECT_EQ(ReadFileBytes(file),
              "[Person]\r\n\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.=\r\n[Group0]\r\nCaption=\xCF\xE5\xF7\xFC "
              "\xB9\x31\r\n");
    EXPECT_EQ(profile.Keys("PERSON"), std::vector<std::string>{"Иванов И.И."});
    EXPECT_EQ(profile.Read("group0", "caption"), "Печь №1");
}

TEST_F(ProfileFileTest, AFileSavedAsUtf8ReadsAsItsCp1251TwinAndIsWrittenBackInCp1251) {
    // substr(3) drops the three byte-order-mark bytes, leaving the same text that Disk stores as
    // the Cp1251 twin.
    const std::string utf8 = "\xEF\xBB\xBF[Group0]\r\nCaption=Печь №1\r\nPrtclDir=./протоколы/\r\n";
    Disk(utf8.substr(3));
    const ini::ProfileSnapshot cp1251 = profile.Snapshot();
    WriteFileBytes(file, utf8);
    const ini::ProfileSnapshot fromUtf8 = profile.Snapshot();

    EXPECT_FALSE(cp1251.ReadAsUtf8());
    EXPECT_TRUE(fromUtf8.ReadAsUtf8());
    EXPECT_EQ(fromUtf8.Sections(), cp1251.Sections());
    EXPECT_EQ(fromUtf8.Entries("group0"), cp1251.Entries("group0"));
    EXPECT_EQ(fromUtf8.Read("Group0", "PrtclDir"), "./протоколы/");

    ASSERT_TRUE(profile.Write("Group0", "PrtclPer", "2"));
    // After a write, the file holds Cp1251 with no byte-order mark, and the new key ends up at the
    // end of Group0.
    EXPECT_EQ(ReadFileBytes(file), text::Utf8ToCp1251(utf8.substr(3) + "PrtclPer=2\r\n"));
}

TEST_F(ProfileFileTest, EveryCallSeesTheFileAsItIsOnDiskNow) {
    Disk("[S]\nk=1\n");
    EXPECT_EQ(profile.Read("S", "k"), "1");
    Disk("[S]\nk=2\n");
    EXPECT_EQ(profile.Read("S", "k"), "2");
}

TEST_F(ProfileFileTest, EraseSectionAndKey) {
    Disk("[Detail]\na=\nb=\n[System]\nDetailLock=1\n");
    ASSERT_TRUE(profile.EraseSection("DETAIL"));
    ASSERT_TRUE(profile.EraseKey("system", "detaillock"));
    EXPECT_EQ(Disk(), "[System]\r\n");
    // Erasing a section that is not there still reports success.
    EXPECT_TRUE(profile.EraseSection("Absent"));
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_F(ProfileFileTest, OverLongValuesAreCutAt2047Characters) {
    // Every ж is two bytes in UTF-8 but one in Cp1251. The second check therefore shows that the
    // cut counts Cp1251 characters, not UTF-8 bytes.
    Disk("[S]\nk=" + std::string(5000, 'x') + "\nc=" + Repeat("ж", 3000) + "\n");
    EXPECT_EQ(profile.Read("S", "k")->size(), ini::kMaxValueLength);
    EXPECT_EQ(text::Utf8ToCp1251(*profile.Read("S", "c")).size(), ini::kMaxValueLength);
}

TEST_F(ProfileFileTest, OnlyTheFirstSectionOfANameCountsAndASnapshotReadsAlike) {
    // The two headers differ only in case. Reads use only the first one, so j=3 under the second
    // is invisible, yet Sections still lists every header in file order.
    Disk("[Зона]\r\nk = 1\r\n[ЗОНА]\r\nk=2\r\nj=3\r\n[Other]\r\nj=4\r\n");
    const ini::ProfileSnapshot snapshot = profile.Snapshot();
    Disk("");  // the snapshot keeps what the file held when it was taken
    EXPECT_EQ(snapshot.Read("зона", "K"), "1");
    EXPECT_EQ(snapshot.Read("Зона", "j"), std::nullopt);
    // Section names given to lookups are trimmed as well.
    EXPECT_TRUE(snapshot.SectionExists(" зона "));
    EXPECT_FALSE(snapshot.SectionExists("Missing"));
    EXPECT_EQ(snapshot.Entries("ЗОНА"), (std::vector<std::pair<std::string, std::string>>{{"k", "1"}}));
    EXPECT_EQ(snapshot.Sections(), (std::vector<std::string>{"Зона", "ЗОНА", "Other"}));
}

TEST_F(ProfileFileTest, GarbageLinesAreIgnored) {
    // Lines before any section, an empty key, broken headers and control bytes must all be
    // skipped; only k=v under S may come through as a key.
    Disk("no section line\n=value without key\n[\n[S\nk=v\n\x01\x02garbage\n]]]\n");
    EXPECT_EQ(profile.Read("S", "k"), "v");
    EXPECT_EQ(profile.Keys("S"), std::vector<std::string>{"k"});
}

// A missing file is not an error for reading: it simply has no sections. The first Write creates
// it.
TEST_F(ProfileFileTest, MissingFileReadsEmptyAndWriteCreatesIt) {
    EXPECT_FALSE(profile.Exists());
    EXPECT_TRUE(profile.Sections().empty());
    ASSERT_TRUE(profile.Write("System", "CommPort", "1"));
    EXPECT_TRUE(profile.Exists());
    EXPECT_EQ(profile.Sections(), std::vector<std::string>{"System"});
}

// Runs `body` in a child that may not read files it does not own (root gives that right up).
int RunWithoutReadRights(const std::function<int()>& body) {
    // Forking keeps the rights drop out of the test process; body's result becomes the child's
    // exit status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is changed before the user, because after setuid the process could no longer
        // change its group. Exit 125 makes the parent see a failure if the drop does not work.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal yields -1, which the caller treats as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProfileFileTest, AFileThatCannotBeReadIsNeverRewrittenFromNothing) {
    Disk("[System]\r\nCommPort=3\r\nProtocol=taviropc\r\n");
    const std::string before = ReadFileBytes(file);
    // The folder is opened to everyone, so the child could still create and rename files there.
    // The file stays intact only if ProfileFile itself refuses to write after failing to read.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const int refused = RunWithoutReadRights([&] {
        const bool wrote = profile.Write("System", "ReadOnly", "0");
        const bool erasedKey = profile.EraseKey("System", "CommPort");
        const bool erasedSection = profile.EraseSection("System");
        return !wrote && !erasedKey && !erasedSection ? 0 : 1;
    });
    EXPECT_EQ(refused, 0) << "every write must report that it did not happen";
    // Read rights are given back so that the unchanged bytes can be compared.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(ReadFileBytes(file), before);
}

TEST_F(ProfileFileTest, WriteIntoAnUnwritableFolderFails) {
    // The parent folder does not exist and is not created, so Write must report failure.
    ini::ProfileFile nowhere(dir / "no-such-folder" / "x.ini");
    EXPECT_FALSE(nowhere.Write("S", "k", "v"));
}

}  // namespace
