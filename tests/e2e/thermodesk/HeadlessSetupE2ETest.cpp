// Setting thermodesk --headless up on a line PC: where it finds its settings file, and how it ends when
// its terminal or SSH session goes away.

#include <gtest/gtest.h>

#include <csignal>

#include "common/text/Cp1251.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::WriteCp1251;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Sets an environment variable for the programs a test starts; the old value comes back afterwards.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentGuard() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class HeadlessSetup : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path work = dir / "work";
    EnvironmentGuard home{"HOME", (dir / "home").string()};
    EnvironmentGuard xdg{"XDG_CONFIG_HOME", (dir / "config").string()};
    std::unique_ptr<ChildProcess> thermodesk;

    void SetUp() override { std::filesystem::create_directories(work); }

    void Start(const std::string& executable, std::vector<std::string> arguments = {}) {
        std::vector<std::string> argv{executable, "--headless", "--status-interval", "1"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        thermodesk = std::make_unique<ChildProcess>(argv, work, dir / "thermodesk.err");
    }

    bool Running() {
        return thermodesk->WaitForLine([](const std::string& l) { return l.rfind("[", 0) == 0; }, 15s).has_value();
    }

    std::string Stderr() { return ReadFileBytes(dir / "thermodesk.err"); }

    // A settings file for a port that is not there: the run polls nothing and needs no plant.
    void WriteSettings(const std::filesystem::path& file) {
        WriteCp1251(file, "[System]\nCommPort=" + (dir / "no-such-port").string() + "\nBaudRate=19200\nByteTime=50\n");
    }
};

TEST_F(HeadlessSetup, FirstStartMakesTheUsersSettingsFileAndSaysWhere) {
    const std::filesystem::path made = dir / "config" / "thermodesk" / "thermodesk.ini";
    if (std::filesystem::exists(std::filesystem::path(BinDir()) / "thermodesk.ini")) {
        GTEST_SKIP() << "a settings file beside the built program takes precedence";
    }
    Start(BinDir() + "/thermodesk");
    ASSERT_TRUE(Running()) << Stderr();
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);

    ASSERT_TRUE(std::filesystem::exists(made));
    EXPECT_EQ(Stderr().rfind("Создан файл настроек " + made.string() + ":", 0), 0u) << Stderr();
    const std::string settings = text::Cp1251ToUtf8(ReadFileBytes(made));
    EXPECT_NE(settings.find("\r\n[System]\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\r\nCommPort=/dev/ttyUSB0\r\n"), std::string::npos) << settings;
    EXPECT_TRUE(std::filesystem::exists(work / "error.log")) << "headless mode keeps its files in the current folder";
    EXPECT_FALSE(std::filesystem::exists(made.parent_path() / "error.log"));

    Start(BinDir() + "/thermodesk");  // the second start uses the file made by the first
    ASSERT_TRUE(Running()) << Stderr();
    EXPECT_EQ(Stderr(), "Файл настроек: " + made.string() + "\n");
}

TEST_F(HeadlessSetup, ACopyBesideTheExecutableComesBeforeTheUsersFile) {
    std::filesystem::create_directories(dir / "portable");
    const std::filesystem::path program = dir / "portable" / "thermodesk";
    std::filesystem::copy_file(std::filesystem::path(BinDir()) / "thermodesk", program);
    WriteSettings(dir / "portable" / "thermodesk.ini");
    std::filesystem::create_directories(dir / "config" / "thermodesk");
    WriteSettings(dir / "config" / "thermodesk" / "thermodesk.ini");

    Start(program.string());
    ASSERT_TRUE(Running()) << Stderr();
    EXPECT_EQ(Stderr(), "Файл настроек: " + (dir / "portable" / "thermodesk.ini").string() + "\n");
}

TEST_F(HeadlessSetup, ASettingsFileNamedOnTheCommandLineComesFirst) {
    WriteSettings(work / "line1.ini");
    std::filesystem::create_directories(dir / "config" / "thermodesk");
    WriteSettings(dir / "config" / "thermodesk" / "thermodesk.ini");
    Start(BinDir() + "/thermodesk", {"--ini", "line1.ini"});
    ASSERT_TRUE(Running()) << Stderr();
    EXPECT_EQ(Stderr(), "Файл настроек: line1.ini\n");
}

TEST_F(HeadlessSetup, HangUpEndsInOrderLikeTerminate) {
    WriteSettings(work / "td.ini");
    WriteCp1251(work / "Devices.set", "[Group0]\nCaption=Печь 1\n[Group0_Device0]\nCaption=Зона 1\nAddress=1\n");
    const std::string original = ReadFileBytes(work / "Devices.set");
    Start(BinDir() + "/thermodesk", {"--ini", "td.ini"});
    ASSERT_TRUE(Running()) << Stderr();

    thermodesk->Signal(SIGHUP);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);
    EXPECT_EQ(ReadFileBytes(work / "Devices.bak"), original) << "Devices.set was not saved";
    const auto log = e2e::ReadCp1251Lines(work / "error.log").lines;
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(" : Завершение работы."), std::string::npos) << log.back();
}

TEST_F(HeadlessSetup, AHangUpIgnoredAtTheStartStaysIgnored) {
    WriteSettings(work / "td.ini");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(SIGHUP, &ignore, &before);  // as nohup leaves it for the program it starts
    Start(BinDir() + "/thermodesk", {"--ini", "td.ini"});
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(Running()) << Stderr();

    thermodesk->Signal(SIGHUP);
    EXPECT_TRUE(Running()) << "nohup's wish was overridden";
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);
}

}  // namespace
