/*
 * Tests the tag file writer: the exact text for local and remote servers, the skipping of blank
 * system names, CP1251 output, the file name derived from the program, and the way the file is
 * written to disk. SystemBlock rebuilds the expected 41 lines of one system from the canonical
 * register tags, so most expectations compare the whole text rather than fragments.
 */
#include "thermodesk/opc/OpcTagFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/registers/RegisterMap.h"

namespace thermodesk::opc {
namespace {

using testing_support::ReadFileBytes;

// The 41 lines and the closing empty line of one system, as the file must hold them.
std::string SystemBlock(const std::string& system, const std::string& prefix, char separator) {
    std::string block;
    for (const auto& tag : registers::kCanonicalTags) {
        // The short name always uses '/', while the item after the ProgID uses the separator the
        // case passes in.
        block += system + "/" + std::string(tag.name) + " = " + prefix + "TELMIRA.TBS.OPC\\" + system +
                 separator + std::string(tag.name) + "\n";
    }
    // A blank line closes each system's block.
    return block + "\n";
}

// An empty host gives no host section, no prefix and '/' as separator; the "0" user and password
// are not written anywhere.
TEST(OpcTagFileText, LocalServerWithOneSystem) {
    const std::vector<std::string> systems = {"Furnace1"};
    const std::string bytes = OpcTagFileText({"", "0", "0", "pc"}, systems);
    EXPECT_EQ(bytes, "\n[TAGS]\n\n" + SystemBlock("Furnace1", "", '/'));
    EXPECT_NE(bytes.find("\nFurnace1/00_DEV_SystemTag = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag\n"
                         "Furnace1/11_WRK_ZoneNum = TELMIRA.TBS.OPC\\Furnace1/11_WRK_ZoneNum\n"),
              std::string::npos);
    EXPECT_TRUE(
        bytes.ends_with("Furnace1/DA_HTR8_SectTempB = TELMIRA.TBS.OPC\\Furnace1/DA_HTR8_SectTempB\n\n"));
    // Lines end with a bare LF.
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

// A non-empty host writes a section named after it with the three keys and prefixes every item
// with two backslashes, the host and one backslash. The separator is '.' only for the exact
// lowercase "tion" device text, with or without a host.
TEST(OpcTagFileText, RemoteServerHeaderPrefixAndSeparator) {
    struct Case {
        OpcServerLogin login;
        std::string head;
        std::string prefix;
        char separator;
    };
    const Case cases[] = {
        {{"PLANT1", "operator", "s3cret", "tion"},
         "[PLANT1]\nUserName = operator\nPassword = s3cret\nDevice = tion\n",
         "\\\\PLANT1\\",
         '.'},
        // a capital T is not the "tion" variant for the writer
        {{"PLANT1", "u", "p", "Tion"},
         "[PLANT1]\nUserName = u\nPassword = p\nDevice = Tion\n",
         "\\\\PLANT1\\",
         '/'},
        // host given, user and password empty: the section is still written
        {{"PLANT1", "", "", "pc"}, "[PLANT1]\nUserName = \nPassword = \nDevice = pc\n", "\\\\PLANT1\\", '/'},
        // the settings file without RemHost, RemUser, RemPass
        {{"0", "0", "0", "pc"}, "[0]\nUserName = 0\nPassword = 0\nDevice = pc\n", "\\\\0\\", '/'},
        // a present but empty host: the local layout, whatever the variant
        {{"", "u", "p", "tion"}, "", "", '.'},
    };
    const std::vector<std::string> systems = {"Furnace1"};
    // The streamed host and device identify the case that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(OpcTagFileText(c.login, systems),
                  c.head + "\n[TAGS]\n\n" + SystemBlock("Furnace1", c.prefix, c.separator))
            << c.login.remoteHost << "/" << c.login.device;
    }
    // The first line of the remote "tion" case spelled out: host prefix, ProgID, then the item
    // joined with a dot.
    EXPECT_TRUE(
        OpcTagFileText(cases[0].login, systems)
            .find("\nFurnace1/00_DEV_SystemTag = \\\\PLANT1\\TELMIRA.TBS.OPC\\Furnace1.00_DEV_SystemTag\n") !=
        std::string::npos);
}

// Names that trim to nothing are skipped, the rest keep their spaces, repeats are written again,
// and the order follows the list.
TEST(OpcTagFileText, DevicesInListOrderBlankNamesSkippedSpacesKept) {
    const std::vector<std::string> systems = {"Печь", "  ", "", " Furnace 2 ", "Печь"};
    const std::string bytes = OpcTagFileText({"", "", "", "pc"}, systems);
    const std::string expected = "\n[TAGS]\n\n" + SystemBlock("Печь", "", '/') +
                                 SystemBlock(" Furnace 2 ", "", '/') + SystemBlock("Печь", "", '/');
    // The whole expected text, names included, is converted to CP1251 before the comparison.
    EXPECT_EQ(bytes, text::Utf8ToCp1251(expected));
    // Offset 9 skips the nine bytes of the header, so the four bytes checked are the first name,
    // one byte per letter.
    EXPECT_EQ(bytes.substr(9, 4), "\xCF\xE5\xF7\xFC");  // CP1251 on disk
}

// With no usable name the text is the header and its blank lines alone, whether the list is empty
// or holds only blank names.
TEST(OpcTagFileText, NoSystemsGivesOnlyTheTagsSection) {
    EXPECT_EQ(OpcTagFileText({"", "", "", "pc"}, {}), "\n[TAGS]\n\n");
    const std::vector<std::string> blank = {" ", ""};
    EXPECT_EQ(OpcTagFileText({"", "", "", "pc"}, blank), "\n[TAGS]\n\n");
}

// A name without an extension gets .opc added, and an existing extension is replaced.
TEST(OpcTagFilePath, ExtensionReplaced) {
    EXPECT_EQ(OpcTagFilePath("/opt/furnace/thermodesk"),
              std::filesystem::path("/opt/furnace/thermodesk.opc"));
    EXPECT_EQ(OpcTagFilePath("C/ThermoDesk.exe"), std::filesystem::path("C/ThermoDesk.opc"));
}

// A larger file with mode 0644 is replaced by exactly the new text, its mode becomes 0600, and no
// other file is left in the folder.
TEST(WriteOpcTagFile, OwnerOnlyFileReplacedWhole) {
    testing_support::TempDir dir;
    const auto file = dir / "thermodesk.opc";
    // 100000 bytes, so any tail left over after a shorter write would show in the comparison.
    testing_support::WriteFileBytes(file, std::string(100000, 'x'));
    ::chmod(file.c_str(), 0644);
    const std::vector<std::string> systems = {"Furnace1"};
    const OpcServerLogin login{"PLANT1", "operator", "s3cret", "pc"};
    ASSERT_TRUE(WriteOpcTagFile(file, login, systems));
    EXPECT_EQ(ReadFileBytes(file), OpcTagFileText(login, systems));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps the setuid, setgid and sticky bits too, so those must be clear as well.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The only entry in the folder is the target itself.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        1);
}

TEST(WriteOpcTagFile, FolderMissingWritesNothing) {
    testing_support::TempDir dir;
    // The writer does not create a missing folder; it reports failure and leaves nothing behind.
    EXPECT_FALSE(WriteOpcTagFile(dir / "missing" / "thermodesk.opc", {"", "", "", "pc"}, {}));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace thermodesk::opc
