/*
 * Checks where the settings file is looked for and when a default one is written. LocateSettings
 * takes a lookup holding the program name, the executable path, a file named on the command line,
 * XDG_CONFIG_HOME and HOME. It returns the chosen file together with where it came from.
 * EnsureSettingsFile writes a default text only at the user's config location. The fixture places
 * the executable at bin/thermodesk in a temporary folder and puts a home folder beside it.
 */
#include "common/files/SettingsLocation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/TestSupport.h"

namespace {

using files::DefaultSettings;
using files::SettingsOrigin;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

class SettingsLocationTest : public ::testing::Test {
  protected:
    TempDir dir;
    files::SettingsLookup lookup;

    void SetUp() override {
        std::filesystem::create_directories(dir / "bin");
        lookup.program = "thermodesk";
        lookup.executable = dir / "bin" / "thermodesk";
        lookup.home = (dir / "home").string();
    }
};

// One row of the lookup order: whether the file beside the executable exists, the command-line
// file and XDG_CONFIG_HOME (empty for none), whether HOME is set, and the expected origin and
// file.
struct Case {
    const char* name;
    bool besideExists;
    const char* commandLine;
    const char* xdg;  // relative to the temporary folder unless it starts with '!' (taken as it is)
    bool home;
    SettingsOrigin origin;
    const char* expected;  // relative to the temporary folder
};

TEST_F(SettingsLocationTest, TheRuleInItsOrder) {
    // Rows run from the strongest source down: command line, an existing file beside the
    // executable, XDG_CONFIG_HOME, HOME/.config, and beside the executable only when there is no
    // home.
    const Case cases[] = {
        {"command line above both", true, "elsewhere/td.ini", "xdg", true, SettingsOrigin::CommandLine,
         "elsewhere/td.ini"},
        {"a missing command-line file still counts", false, "none.ini", "", true, SettingsOrigin::CommandLine,
         "none.ini"},
        {"beside the executable above the user's", true, "", "xdg", true, SettingsOrigin::BesideExecutable,
         "bin/thermodesk.ini"},
        {"XDG_CONFIG_HOME", false, "", "xdg", true, SettingsOrigin::UserConfig,
         "xdg/thermodesk/thermodesk.ini"},
        {"HOME/.config without XDG_CONFIG_HOME", false, "", "", true, SettingsOrigin::UserConfig,
         "home/.config/thermodesk/thermodesk.ini"},
        {"a relative XDG_CONFIG_HOME is ignored", false, "", "!relative/cfg", true,
         SettingsOrigin::UserConfig, "home/.config/thermodesk/thermodesk.ini"},
        {"no home: the place beside the executable", false, "", "", false, SettingsOrigin::BesideExecutable,
         "bin/thermodesk.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file beside the executable is removed and remade for each row, because whether it
        // exists decides between the third row and the later ones.
        std::filesystem::remove(dir / "bin" / "thermodesk.ini");
        if (c.besideExists) WriteFileBytes(dir / "bin" / "thermodesk.ini", "[System]\r\n");
        lookup.commandLineFile = *c.commandLine ? dir / c.commandLine : std::filesystem::path();
        // The row starting with ! passes relative/cfg unchanged, and HOME/.config must win over
        // it.
        lookup.xdgConfigHome =
            *c.xdg == '!' ? std::string(c.xdg + 1) : (*c.xdg ? (dir / c.xdg).string() : "");
        lookup.home = c.home ? (dir / "home").string() : "";
        const auto location = files::LocateSettings(lookup);
        EXPECT_EQ(location.origin, c.origin);
        EXPECT_EQ(location.file, dir / c.expected);
    }
}

TEST_F(SettingsLocationTest, FilesThatFollowTheSettingsGoToItsFolder) {
    lookup.xdgConfigHome = (dir / "xdg").string();
    // Folder is the chosen file's parent, where files that go with the settings are placed.
    EXPECT_EQ(files::LocateSettings(lookup).Folder(), dir / "xdg" / "thermodesk");
}

TEST_F(SettingsLocationTest, FirstStartMakesThePrivateDefaultInCp1251WithCrLf) {
    const auto location = files::LocateSettings(lookup);
    // The default arrives as UTF-8 with LF endings. On disk it is CP1251 with CRLF endings, so the
    // four Cyrillic letters take one byte each.
    ASSERT_EQ(files::EnsureSettingsFile(location, "; Порт\n[System]\nCommPort=1\n"),
              DefaultSettings::Created);
    EXPECT_EQ(ReadFileBytes(location.file), "; \xCF\xEE\xF0\xF2\r\n[System]\r\nCommPort=1\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(location.file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsLocationTest, AnExistingFileIsNeverReplaced) {
    const auto location = files::LocateSettings(lookup);
    std::filesystem::create_directories(location.Folder());
    WriteFileBytes(location.file, "[System]\r\nCommPort=/dev/ttyUSB0\r\n");
    // Present rather than Created, and the port value already in the file stays.
    EXPECT_EQ(files::EnsureSettingsFile(location, "[System]\n"), DefaultSettings::Present);
    EXPECT_EQ(ReadFileBytes(location.file), "[System]\r\nCommPort=/dev/ttyUSB0\r\n");
}

TEST_F(SettingsLocationTest, OnlyTheUsersFileIsMade) {
    // A file named on the command line is never created, even when it is missing.
    lookup.commandLineFile = dir / "named.ini";
    EXPECT_EQ(files::EnsureSettingsFile(files::LocateSettings(lookup), "[System]\n"),
              DefaultSettings::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir / "named.ini"));
    lookup.commandLineFile.clear();
    // Without a home the location falls back to beside the executable, and that file is not
    // created either.
    lookup.home.clear();
    EXPECT_EQ(files::EnsureSettingsFile(files::LocateSettings(lookup), "[System]\n"),
              DefaultSettings::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir / "bin" / "thermodesk.ini"));
}

TEST_F(SettingsLocationTest, AFolderThatCannotBeMadeFails) {
    // A regular file at the home path makes the .config folder impossible to create.
    WriteFileBytes(dir / "home", "a file where the home folder should be");
    EXPECT_EQ(files::EnsureSettingsFile(files::LocateSettings(lookup), "[System]\n"),
              DefaultSettings::Failed);
}

TEST(SettingsMissingText, NamesThePlaceLookedAt) {
    EXPECT_EQ(files::SettingsMissingText("/home/op/.config/thermodesk/thermodesk.ini"),
              "Не найден файл конфигурации.\n/home/op/.config/thermodesk/thermodesk.ini\nПрограмма будет "
              "завершена.");
}

TEST(LookupForThisProcess, TakesTheExecutableAndTheEnvironment) {
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-of-the-test", 1);
    // The variable is read when the lookup is made, so it is unset right afterwards to keep the
    // other tests clear of it.
    const auto lookup = files::LookupForThisProcess("lineprobe", "x.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(lookup.program, "lineprobe");
    EXPECT_EQ(lookup.executable.filename(), "common_files_test");
    EXPECT_EQ(lookup.commandLineFile, "x.ini");
    EXPECT_EQ(lookup.xdgConfigHome, "/tmp/xdg-of-the-test");
}

}  // namespace
