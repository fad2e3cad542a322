/*
 * Tests SaveSystemSettings, which writes the dialog's values and the window metrics into the
 * [System] section of an existing ini file. The fixture seeds a CP1251 file with mode 0644 before
 * each test. The tests check key order, the protocol words, that other keys and sections survive,
 * that the mode narrows to 0600 once a password is held, and that a missing file is left missing.
 */
#include "thermodesk/console/dialogs/SystemSettingsFile.h"

#include <gtest/gtest.h>

#include "common/ini/ProfileFile.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"

namespace {

using namespace thermodesk;
using namespace thermodesk::dialogs;
namespace fs = std::filesystem;

class SystemSettings : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    fs::path file = dir / "thermodesk.ini";

    void SetUp() override {
        // Seeds keys the dialog does not own, in [System] and in a separate section, so the test
        // can show they survive a save.
        kernel_testing::WriteCp1251Lines(file,
                                         {"[System]", "CommPort=1", "ByteTime=100", "[Detail]", "Вал 12="});
        // Sets a fixed mode, independent of the umask, so the mode checks always start from 0644.
        fs::permissions(file, fs::perms(0644), fs::perm_options::replace);
    }
    fs::perms Mode() const { return fs::status(file).permissions() & fs::perms::all; }
};

TEST_F(SystemSettings, WritesTheDialogsKeysAndKeepsTheOthers) {
    const ProgramSettings values{"COM3", 57600, ProtocolKind::TavirOpc, "host", "user", "0", false};
    const WindowMetrics window{845, 734, 350};
    ASSERT_EQ(SaveSystemSettings(file, values, window), SaveOutcome::Written);
    const ini::ProfileFile ini(file);
    const auto entries = ini.Entries("System");
    // Existing keys keep their place and the new ones follow in this order. The port name COM3 is
    // written as its number, 3.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CommPort", "3"},   {"ByteTime", "100"}, {"BaudRate", "57600"}, {"Protocol", "taviropc"},
        {"RemHost", "host"}, {"RemUser", "user"}, {"RemPass", "0"},      {"ReadOnly", "0"},
        {"WindowCW", "845"}, {"WindowCH", "734"}, {"TopPanelH", "350"},
    };
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(ini.Keys("Detail"), (std::vector<std::string>{"Вал 12"}));
    EXPECT_EQ(Mode(), fs::perms(0644)) << "no password: the file keeps its mode";

    ProgramSettings device = values;
    device.portName = "/dev/ttyUSB0";
    device.protocol = ProtocolKind::Opc;
    device.readOnly = true;
    ASSERT_EQ(SaveSystemSettings(file, device, window), SaveOutcome::Written);
    // The ProfileFile built before this save reads the new values. A device path, unlike a COMn
    // name, is written as it is.
    EXPECT_EQ(ini.Read("System", "CommPort"), "/dev/ttyUSB0");
    EXPECT_EQ(ini.Read("System", "Protocol"), "opc");
    EXPECT_EQ(ini.Read("System", "ReadOnly"), "1");
}

TEST_F(SystemSettings, AFileHoldingAPasswordIsReadableByItsOwnerOnly) {
    const ProgramSettings values{"COM1", 9600, ProtocolKind::Opc, "host", "user", "секрет", true};
    ASSERT_EQ(SaveSystemSettings(file, values, {}), SaveOutcome::Written);
    // Holding a real password narrows the file to owner read and write only.
    EXPECT_EQ(Mode(), fs::perms(0600));
    EXPECT_EQ(ini::ProfileFile(file).Read("System", "RemPass"), "секрет");

    // Any later write of the file keeps it private.
    ASSERT_TRUE(ini::ProfileFile(file).Write("Detail", "Вал 13", ""));
    EXPECT_EQ(Mode(), fs::perms(0600));
}

TEST_F(SystemSettings, AMissingFileIsNotCreated) {
    fs::remove(file);
    // SaveSystemSettings only updates an existing file; a missing file is reported as
    // SettingsMissing, not created.
    EXPECT_EQ(SaveSystemSettings(file, {}, {}), SaveOutcome::SettingsMissing);
    EXPECT_FALSE(fs::exists(file));
}

TEST(SystemSettingsText, ProtocolWordsAndPasswords) {
    EXPECT_STREQ(ProtocolText(ProtocolKind::Dorvi), "dorvi");
    EXPECT_STREQ(ProtocolText(ProtocolKind::TavirOpc), "taviropc");
    EXPECT_STREQ(ProtocolText(ProtocolKind::Opc), "opc");
    // Besides the empty string, only the exact text "0" counts as no password, so "00" is a
    // password.
    EXPECT_FALSE(HoldsPassword(""));
    EXPECT_FALSE(HoldsPassword("0"));
    EXPECT_TRUE(HoldsPassword("00"));
}

}  // namespace
