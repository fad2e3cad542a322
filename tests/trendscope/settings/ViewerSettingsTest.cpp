/*
 * Checks how the viewer's settings file is found, read and written back. Its path comes from the
 * program path with an .ini extension. LoadSettings fills in defaults and clamps what it reads,
 * and SaveSettings on shutdown writes the user's changes while keeping keys that were set by hand.
 * Each test gets its own temporary folder and a ProfileFile bound to the settings path before any
 * file exists, and Disk puts text there in CP1251.
 */
#include "trendscope/settings/ViewerSettings.h"

#include <gtest/gtest.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace trendscope;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

class ViewerSettingsTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path path = SettingsPathFor(dir / "trendscope");
    // This is constructed before the file exists, so tests that never call Disk see a missing
    // file.
    ini::ProfileFile file{path};

    void Disk(const std::string& utf8) { WriteFileBytes(path, text::Utf8ToCp1251(utf8)); }
};

TEST_F(ViewerSettingsTest, FileIsNamedAfterTheProgram) {
    // The extension is replaced when present and added when absent.
    EXPECT_EQ(SettingsPathFor("/opt/ts/trendscope"), "/opt/ts/trendscope.ini");
    EXPECT_EQ(SettingsPathFor("C/TrendScope.exe"), "C/TrendScope.ini");
}

TEST_F(ViewerSettingsTest, MissingFileIsReported) {
    EXPECT_FALSE(LoadSettings(file));
}

TEST_F(ViewerSettingsTest, DefaultsForMissingKeys) {
    Disk("[System]\r\n");
    const auto settings = LoadSettings(file);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->ProtocolDir, "");
    EXPECT_EQ(settings->PrintMargins.Left, 0);
    EXPECT_EQ(settings->PrintMargins.Bottom, 0);
    EXPECT_EQ(settings->FontSize, 12.0f);
    EXPECT_EQ(settings->WindowCW, 800);
    EXPECT_EQ(settings->WindowCH, 700);
    EXPECT_FALSE(settings->WindowMax);
    EXPECT_TRUE(settings->BrowseSubFolders);
    EXPECT_EQ(settings->SearchDeep, 1000);
    EXPECT_EQ(settings->MaxTitleLines, 100);
}

TEST_F(ViewerSettingsTest, ValuesAsWritten) {
    Disk(
        "[SYSTEM]\r\nprotocoldir = .\\протоколы\\ "
        "\r\nPrintMargins=10,5,8,3\r\nFontSize=10.5\r\nWindowCW=1024\r\n"
        "WindowCH=abc\r\nWindowMax=1\r\nBrowseSubFolders=0\r\nSearchDeep=40000\r\nMaxTitleLines=300\r\n");
    const auto settings = LoadSettings(file);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->ProtocolDir, ".\\протоколы\\");
    EXPECT_EQ(settings->PrintMargins.Left, 10);
    EXPECT_EQ(settings->PrintMargins.Top, 5);
    EXPECT_EQ(settings->PrintMargins.Right, 8);
    EXPECT_EQ(settings->PrintMargins.Bottom, 3);
    EXPECT_EQ(settings->FontSize, 10.5f);
    EXPECT_EQ(settings->WindowCW, 1024);
    EXPECT_EQ(settings->WindowCH, 700);  // not a number: the default
    EXPECT_TRUE(settings->WindowMax);
    EXPECT_FALSE(settings->BrowseSubFolders);
    // 40000 is over the limit and reads as 32767.
    EXPECT_EQ(settings->SearchDeep, 32767);
    EXPECT_EQ(settings->MaxTitleLines, 44);  // 300 modulo 256
}

TEST_F(ViewerSettingsTest, MarginFieldsThatDoNotReadAreZero) {
    // Reading the margins stops at the first field that fails, leaving it and every later field
    // zero; a negative SearchDeep reads as 0.
    Disk("[System]\r\nPrintMargins=7,x\r\nSearchDeep=-5\r\n");
    const auto settings = LoadSettings(file);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->PrintMargins.Left, 7);
    EXPECT_EQ(settings->PrintMargins.Top, 0);
    EXPECT_EQ(settings->PrintMargins.Right, 0);
    EXPECT_EQ(settings->SearchDeep, 0);
}

TEST_F(ViewerSettingsTest, ShutdownWriteLeavesHandSetKeysAlone) {
    Disk("[System]\r\nSearchDeep=5\r\nMaxTitleLines=3\r\nWindowCW=640\r\nWindowCH=480\r\n");
    ViewerSettings settings = *LoadSettings(file);
    settings.ProtocolDir = "архив/";
    settings.PrintMargins = {1, 2, 3, 4};
    settings.FontSize = 14;
    // true marks the window as maximized, so the 1920×1080 given here is not stored. SearchDeep
    // and MaxTitleLines keep their hand-written 5 and 3, and BrowseSubFolders is written from its
    // default.
    ASSERT_TRUE(SaveSettings(file, settings, true, 1920, 1080));
    EXPECT_EQ(file.Read("System", "WindowMax"), "1");
    EXPECT_EQ(file.Read("System", "WindowCW"), "640");  // a maximized window keeps the stored size
    EXPECT_EQ(file.Read("System", "PrintMargins"), "1,2,3,4");
    EXPECT_EQ(file.Read("System", "FontSize"), "14");
    EXPECT_EQ(file.Read("System", "BrowseSubFolders"), "1");
    EXPECT_EQ(file.Read("System", "SearchDeep"), "5");
    EXPECT_EQ(file.Read("System", "MaxTitleLines"), "3");
    // The folder name is stored in CP1251, so the raw file is converted before it is searched.
    EXPECT_EQ(text::Cp1251ToUtf8(ReadFileBytes(path)).find("ProtocolDir=архив/") != std::string::npos, true);
    ASSERT_TRUE(SaveSettings(file, settings, false, 1024, 768));
    EXPECT_EQ(file.Read("System", "WindowMax"), "0");
    EXPECT_EQ(file.Read("System", "WindowCW"), "1024");
    EXPECT_EQ(file.Read("System", "WindowCH"), "768");
    const ViewerSettings reread = *LoadSettings(file);
    EXPECT_EQ(reread.FontSize, 14.0f);
    EXPECT_EQ(reread.PrintMargins.Bottom, 4);
}

TEST_F(ViewerSettingsTest, FileRemovedBeforeShutdownIsNotRecreated) {
    ViewerSettings settings;
    // With no file on disk, the save reports failure and does not create one.
    EXPECT_FALSE(SaveSettings(file, settings, false, 800, 700));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
