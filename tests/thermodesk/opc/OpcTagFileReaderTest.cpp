/*
 * Tests the tag file reader: cutting an item path into host, ProgID and item, recognising the
 * device variant, and parsing an INI-style file into tag lines that carry the login of their
 * host's section. The fixture's Read converts UTF-8 text to CP1251 and writes those bytes to a
 * temporary file, so each parse goes through the on-disk encoding. One test instead reads back
 * what the writer produced, tying the two formats together.
 */
#include "thermodesk/opc/OpcTagFileReader.h"

#include <gtest/gtest.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/opc/OpcTagFileWriter.h"

namespace thermodesk::opc {
namespace {

// A host is taken only after two leading backslashes and only if a backslash still follows it.
// Otherwise those two backslashes are dropped and the rest is split at its last backslash, as the
// PLANT1 and Prog cases show. A single leading backslash is kept as part of the ProgID.
TEST(SplitOpcItemPath, HostProgIdAndItem) {
    struct Case {
        std::string value;
        OpcItemPath expected;
    };
    const Case cases[] = {
        {"TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag", {"", "TELMIRA.TBS.OPC", "Furnace1/00_DEV_SystemTag"}},
        {"\\\\PLANT1\\TELMIRA.TBS.OPC\\Furnace1.00_DEV_SystemTag",
         {"PLANT1", "TELMIRA.TBS.OPC", "Furnace1.00_DEV_SystemTag"}},
        {"\\\\0\\TELMIRA.TBS.OPC\\S/1C_WRK_StateCode", {"0", "TELMIRA.TBS.OPC", "S/1C_WRK_StateCode"}},
        // without any backslash: no host, the whole value as ProgID and item
        {"TELMIRA.TBS.OPC", {"", "TELMIRA.TBS.OPC", "TELMIRA.TBS.OPC"}},
        // the split is at the last backslash, so a backslash in the system name moves into the server path
        {"P\\A\\B/Tag", {"", "P\\A", "B/Tag"}},
        // two leading backslashes but no third: no host
        {"\\\\PLANT1\\Item", {"", "PLANT1", "Item"}},
        {"\\\\\\Prog\\Item", {"", "Prog", "Item"}},
        {"\\\\Host\\\\Item", {"Host", "", "Item"}},
        {"\\Prog\\Item", {"", "\\Prog", "Item"}},
        {"", {"", "", ""}},
        {"Prog\\", {"", "Prog", ""}},
        {"\\", {"", "", ""}},
    };
    // Streaming the input after the check names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(SplitOpcItemPath(c.value), c.expected) << c.value;
}

// The text is trimmed and compared without regard to case, but the word must match whole, so a
// suffix or an empty text is not the variant.
TEST(IsTionDevice, TrimmedAndLowerCased) {
    EXPECT_TRUE(IsTionDevice("tion"));
    EXPECT_TRUE(IsTionDevice("Tion"));
    EXPECT_TRUE(IsTionDevice("  TION "));
    EXPECT_FALSE(IsTionDevice("pc"));
    EXPECT_FALSE(IsTionDevice(""));
    EXPECT_FALSE(IsTionDevice("tion2"));
}

// Read writes the UTF-8 text as CP1251 bytes, so the reader sees the encoding it parses; each test
// gets its own temporary folder.
class ReadOpcTagFileTest : public ::testing::Test {
  protected:
    std::optional<OpcTagFile> Read(const std::string& utf8) {
        testing_support::WriteFileBytes(file, text::Utf8ToCp1251(utf8));
        return ReadOpcTagFile(file);
    }
    testing_support::TempDir dir;
    std::filesystem::path file = dir / "thermodesk.opc";
};

// A missing file gives no result at all, unlike a file without tags, which gives an empty list
// (see NoTagsSection).
TEST_F(ReadOpcTagFileTest, MissingFile) {
    EXPECT_FALSE(ReadOpcTagFile(file).has_value());
}

// Each system gives 41 lines and repeats are written again, so three systems give 3 × 41 = 123
// lines; indices 41 and 82 open the second and third blocks.
TEST_F(ReadOpcTagFileTest, ReadsBackWhatTheWriterWrote) {
    const std::vector<std::string> systems = {"Печь 1", "Furnace2", "Печь 1"};
    ASSERT_TRUE(WriteOpcTagFile(file, {"PLANT1", "оператор", "s3cret", "Tion"}, systems));
    const auto tags = ReadOpcTagFile(file);
    ASSERT_TRUE(tags.has_value());
    ASSERT_EQ(tags->tags.size(), 3u * 41u);
    const OpcTagLine& first = tags->tags.front();
    EXPECT_EQ(first.shortName, "Печь 1/00_DEV_SystemTag");
    EXPECT_EQ(first.path, (OpcItemPath{"PLANT1", "TELMIRA.TBS.OPC", "Печь 1/00_DEV_SystemTag"}));
    // The login comes from the host section the writer emitted before the tags.
    EXPECT_EQ(first.login, (OpcHostLogin{"оператор", "s3cret", "Tion"}));
    EXPECT_EQ(tags->tags[41].shortName, "Furnace2/00_DEV_SystemTag");
    EXPECT_EQ(tags->tags[82].shortName, "Печь 1/00_DEV_SystemTag");  // repeated keys are all listed
    // The last line is the final canonical tag of the last system.
    EXPECT_EQ(tags->tags.back().shortName, "Печь 1/DA_HTR8_SectTempB");
    EXPECT_EQ(tags->deviceKind, 0);  // the reader lower-cases "Tion"
}

TEST_F(ReadOpcTagFileTest, LocalTagsHaveDefaultLoginAndLeaveTheDeviceKindOpen) {
    // A path with no host gets the default login, whose device is "pc", and such a tag does not
    // decide the device kind.
    const auto tags = Read("\n[TAGS]\n\nS/00_DEV_SystemTag = TELMIRA.TBS.OPC\\S/00_DEV_SystemTag\n");
    ASSERT_TRUE(tags.has_value());
    ASSERT_EQ(tags->tags.size(), 1u);
    EXPECT_EQ(tags->tags[0].login, OpcHostLogin{});
    EXPECT_EQ(tags->tags[0].login.device, "pc");
    EXPECT_FALSE(tags->deviceKind.has_value());
}

// Section and key names match without regard to case, spaces around keys and values are dropped,
// comment lines and lines without '=' are skipped, and only the first tags section counts, so E is
// never read.
TEST_F(ReadOpcTagFileTest, HostSectionsByNameWithoutRegardToCaseAndDefaults) {
    const auto tags = Read(
        "[other]\nUserName = nobody\n"
        "[tags]\n"
        "A = \\\\Alpha\\P\\A\n"
        "B = \\\\BETA\\P\\B\n"
        "C = \\\\gamma\\P\\C\n"
        "  D   =   P\\D  \n"
        "; a comment = \\\\Alpha\\P\\X\n"
        "not a key line\n"
        "[ALPHA]\nusername = ivan\nPASSWORD = pw\nDevice =   TION \n"
        "[beta]\nUserName = petr\n"
        "[TAGS]\nE = \\\\Alpha\\P\\E\n");
    ASSERT_TRUE(tags.has_value());
    ASSERT_EQ(tags->tags.size(), 4u);  // the first [TAGS] section only
    // The device value is trimmed but keeps its case inside the login.
    EXPECT_EQ(tags->tags[0].login, (OpcHostLogin{"ivan", "pw", "TION"}));
    EXPECT_EQ(tags->tags[1].path.host, "BETA");
    // A key that is missing from the host's section gives an empty password and the default
    // device.
    EXPECT_EQ(tags->tags[1].login, (OpcHostLogin{"petr", "", "pc"}));
    EXPECT_EQ(tags->tags[2].login, OpcHostLogin{});  // no section for gamma
    EXPECT_EQ(tags->tags[3].shortName, "D");
    // D has no host, so its surrounding spaces are trimmed and it splits into ProgID and item
    // only.
    EXPECT_EQ(tags->tags[3].path, (OpcItemPath{"", "P", "D"}));
    EXPECT_EQ(tags->deviceKind, 1);  // the last tag with a host (gamma, "pc") decides
}

// Host sections with no tags section are not an error: the list is empty and no device kind is
// set.
TEST_F(ReadOpcTagFileTest, NoTagsSection) {
    const auto tags = Read("[PLANT1]\nUserName = u\n");
    ASSERT_TRUE(tags.has_value());
    EXPECT_TRUE(tags->tags.empty());
    EXPECT_FALSE(tags->deviceKind.has_value());
}

TEST_F(ReadOpcTagFileTest, BinaryGarbageDoesNotBreakTheReader) {
    std::string junk;
    // Since 37 and 256 share no factor, (i * 37 + 11) % 256 visits every byte value, zero and line
    // breaks included, 16 times over.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    testing_support::WriteFileBytes(file, "[TAGS]\nX = \\\\" + junk + "\\P\\I\n" + junk);
    const auto tags = ReadOpcTagFile(file);
    ASSERT_TRUE(tags.has_value());
    // At least the one well-formed tag line must survive the surrounding bytes.
    EXPECT_FALSE(tags->tags.empty());
}

}  // namespace
}  // namespace thermodesk::opc
