// Setting thermodesk up on a line PC: where it finds its settings file (with and without windows), where
// the window keeps its plant and log, and how the headless mode ends when its terminal goes away.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>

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
    // The old value is copied before it is overwritten, because getenv's pointer may not survive
    // setenv; a variable that was unset leaves old_ empty.
    EnvironmentGuard(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the saved value back, or unsets the variable when there was none, so later tests see
    // the environment as it was.
    ~EnvironmentGuard() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is deleted so that each variable is restored once, by one guard.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    // Only the pointer is kept; the fixture passes string literals, which outlive the guard.
    const char* name_;
    std::optional<std::string> old_;
};

// Members are built in order, dir first and then the paths and guards inside it; the child is
// destroyed first, and then the guards put HOME and XDG_CONFIG_HOME back.
class HeadlessSetup : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path work = dir / "work";
    // Both variables point into the temporary folder, so a user settings file the program makes
    // lands at config/thermodesk/thermodesk.ini there.
    EnvironmentGuard home{"HOME", (dir / "home").string()};
    EnvironmentGuard xdg{"XDG_CONFIG_HOME", (dir / "config").string()};
    std::unique_ptr<ChildProcess> thermodesk;

    // work is the current folder of every run the tests start.
    void SetUp() override { std::filesystem::create_directories(work); }

    // Every run is headless with a status print each second; any extra arguments follow these, and
    // a new Start replaces the child held before.
    void Start(const std::string& executable, std::vector<std::string> arguments = {}) {
        std::vector<std::string> argv{executable, "--headless", "--status-interval", "1"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        thermodesk = std::make_unique<ChildProcess>(argv, work, dir / "thermodesk.err");
    }

    // True once a line beginning with "[", the header of a status print, arrives within 15 s.
    bool Running() {
        return thermodesk->WaitForLine([](const std::string& l) { return l.rfind("[", 0) == 0; }, 15s)
            .has_value();
    }

    std::string Stderr() { return ReadFileBytes(dir / "thermodesk.err"); }
    // The settings file's path comes first; what the port says follows it.
    std::string FirstStderrLine() {
        const std::string all = Stderr();
        // Keeps up to and including the first newline: "A\nB\n" gives "A\n"; with no newline, find
        // gives npos, npos + 1 wraps to 0 and the result is empty.
        return all.substr(0, all.find('\n') + 1);
    }

    // A settings file for a port that is not there: the run polls nothing and needs no plant.
    void WriteSettings(const std::filesystem::path& file) {
        // The port path does not exist.
        WriteCp1251(file, "[System]\nCommPort=" + (dir / "no-such-port").string() +
                              "\nBaudRate=19200\nByteTime=50\n");
    }
    // One zone, so that every status print shows the counters.
    void WritePlant() {
        WriteCp1251(work / "Devices.set",
                    "[Group0]\nCaption=Печь 1\n[Group0_Device0]\nCaption=Зона 1\nAddress=1\n");
    }
};

TEST_F(HeadlessSetup, FirstStartMakesTheUsersSettingsFileAndSaysWhere) {
    // The user settings file, under the XDG_CONFIG_HOME that the fixture set.
    const std::filesystem::path made = dir / "config" / "thermodesk" / "thermodesk.ini";
    // A thermodesk.ini beside the built program would be read instead of a new one being made, so
    // the test cannot run then.
    if (std::filesystem::exists(std::filesystem::path(BinDir()) / "thermodesk.ini")) {
        GTEST_SKIP() << "a settings file beside the built program takes precedence";
    }
    Start(BinDir() + "/thermodesk");
    ASSERT_TRUE(Running()) << Stderr();
    // The first run is ended before its stderr and the file it made are read.
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);

    ASSERT_TRUE(std::filesystem::exists(made));
    // The notice of the file it made opens stderr.
    EXPECT_EQ(Stderr().rfind("Создан файл настроек " + made.string() + ":", 0), 0u) << Stderr();
    // With no window, the plant file and error.log are said to be in the current folder, named in
    // full.
    const std::string place = "\nDevices.set и error.log: в текущей папке " + work.string() + "\n";
    EXPECT_NE(Stderr().find(place), std::string::npos) << Stderr();
    // The file it made is CP1251 with CRLF line ends, and its port defaults to /dev/ttyUSB0.
    const std::string settings = text::Cp1251ToUtf8(ReadFileBytes(made));
    EXPECT_NE(settings.find("\r\n[System]\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\r\nCommPort=/dev/ttyUSB0\r\n"), std::string::npos) << settings;
    EXPECT_TRUE(std::filesystem::exists(work / "error.log"))
        << "headless mode keeps its files in the current folder";
    // In headless mode nothing is logged beside the settings.
    EXPECT_FALSE(std::filesystem::exists(made.parent_path() / "error.log"));

    Start(BinDir() + "/thermodesk");  // the second start uses the file made by the first
    ASSERT_TRUE(Running()) << Stderr();
    // The second run names the file it found instead of making one.
    EXPECT_EQ(FirstStderrLine(), "Файл настроек: " + made.string() + "\n");
}

TEST_F(HeadlessSetup, ACopyBesideTheExecutableComesBeforeTheUsersFile) {
    std::filesystem::create_directories(dir / "portable");
    const std::filesystem::path program = dir / "portable" / "thermodesk";
    // A copied program with its own thermodesk.ini, while a user settings file exists too: the one
    // beside the executable is used.
    std::filesystem::copy_file(std::filesystem::path(BinDir()) / "thermodesk", program);
    WriteSettings(dir / "portable" / "thermodesk.ini");
    std::filesystem::create_directories(dir / "config" / "thermodesk");
    WriteSettings(dir / "config" / "thermodesk" / "thermodesk.ini");

    Start(program.string());
    ASSERT_TRUE(Running()) << Stderr();
    EXPECT_EQ(FirstStderrLine(), "Файл настроек: " + (dir / "portable" / "thermodesk.ini").string() + "\n");
}

TEST_F(HeadlessSetup, ASettingsFileNamedOnTheCommandLineComesFirst) {
    WriteSettings(work / "line1.ini");
    std::filesystem::create_directories(dir / "config" / "thermodesk");
    WriteSettings(dir / "config" / "thermodesk" / "thermodesk.ini");
    // The name given with --ini is taken relative to work and printed as given, ahead of the user
    // file.
    Start(BinDir() + "/thermodesk", {"--ini", "line1.ini"});
    ASSERT_TRUE(Running()) << Stderr();
    EXPECT_EQ(FirstStderrLine(), "Файл настроек: line1.ini\n");
}

TEST_F(HeadlessSetup, TheWindowKeepsItsPlantAndLogBesideTheUsersSettingsFile) {
    // A copy of its own: the single-instance rule keeps copies in other folders apart.
    std::filesystem::create_directories(dir / "bin");
    const std::filesystem::path program = dir / "bin" / "thermodesk";
    std::filesystem::copy_file(std::filesystem::path(BinDir()) / "thermodesk", program);
    const std::filesystem::path folder = dir / "config" / "thermodesk";
    // No --headless here, so the window mode starts.
    thermodesk = std::make_unique<ChildProcess>(std::vector<std::string>{program.string()}, work,
                                                dir / "thermodesk.err");
    // error.log appearing in the user settings folder shows that the window has started.
    ASSERT_TRUE(e2e::WaitUntil([&] { return std::filesystem::exists(folder / "error.log"); }, 20s))
        << Stderr();
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(20s), 0);

    EXPECT_NE(Stderr().find("Создан файл настроек " + (folder / "thermodesk.ini").string() + ":"),
              std::string::npos)
        << Stderr();
    EXPECT_TRUE(std::filesystem::exists(folder / "Devices.set"))
        << "the close saves the plant beside the settings";
    // In window mode the current folder stays empty.
    EXPECT_TRUE(e2e::FileNames(work).empty()) << "nothing in the current folder";
}

TEST_F(HeadlessSetup, HangUpEndsInOrderLikeTerminate) {
    WriteSettings(work / "td.ini");
    WritePlant();
    const std::string original = ReadFileBytes(work / "Devices.set");
    Start(BinDir() + "/thermodesk", {"--ini", "td.ini"});
    ASSERT_TRUE(Running()) << Stderr();

    // SIGHUP is handled like SIGTERM: the usual close and exit status 0.
    thermodesk->Signal(SIGHUP);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);
    // Devices.bak holding the original bytes shows that the close saved Devices.set and kept the
    // file as it was before as the backup.
    EXPECT_EQ(ReadFileBytes(work / "Devices.bak"), original) << "Devices.set was not saved";
    const auto log = e2e::ReadCp1251Lines(work / "error.log").lines;
    ASSERT_FALSE(log.empty());
    // The closing notice is the last line of error.log.
    EXPECT_NE(log.back().find(" : Завершение работы."), std::string::npos) << log.back();
}

TEST_F(HeadlessSetup, AHangUpIgnoredAtTheStartStaysIgnored) {
    WriteSettings(work / "td.ini");
    WritePlant();
    // SIGHUP is ignored in the test process only around the start, because an ignored signal stays
    // ignored in the child across fork and exec; it is put back at once.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(SIGHUP, &ignore, &before);  // as nohup leaves it for the program it starts
    Start(BinDir() + "/thermodesk", {"--ini", "td.ini"});
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(Running()) << Stderr();

    thermodesk->Signal(SIGHUP);
    // A further status print after SIGHUP shows that the program is still running.
    EXPECT_TRUE(Running()) << "nohup's wish was overridden";
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);
}

TEST_F(HeadlessSetup, APortThatIsNotThereIsNamedWithItsReasonOnceOnStderrInErrorLogAndInEveryStatusHeader) {
    WriteSettings(work / "td.ini");
    WritePlant();
    Start(BinDir() + "/thermodesk", {"--ini", "td.ini"});
    // A line about the port names the port with a reason after the colon, and the hint follows
    // later on the line.
    const std::string problem = "COM-порт " + (dir / "no-such-port").string() + ": ";
    const std::string hint = " (нет такого устройства: см. /dev/serial/by-id)";
    const auto named = [&](const std::string& line) {
        const auto at = line.find(problem);
        return at != std::string::npos && line.find(hint, at) != std::string::npos;
    };
    // Each of three status headers in a row must name the port and its reason.
    for (int header = 0; header < 3; ++header) {  // the port is retried every 2 s meanwhile
        const auto line =
            thermodesk->WaitForLine([](const std::string& l) { return l.rfind("[", 0) == 0; }, 15s);
        ASSERT_TRUE(line) << Stderr();
        EXPECT_TRUE(named(*line)) << *line;
    }
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);

    std::vector<std::string> said;
    int alarms = 0;
    std::istringstream err(Stderr());
    // Stderr lines that name the port are split into the alarm line and the rest; each kind must
    // appear exactly once.
    for (std::string line; std::getline(err, line);) {
        if (!named(line)) continue;
        // The port fault is an alarm too, told on its own line once.
        if (line.find(" Авария Порт: Ошибка порта: " + problem) != std::string::npos) {
            ++alarms;
        } else {
            said.push_back(line);
        }
    }
    EXPECT_EQ(alarms, 1) << Stderr();
    ASSERT_EQ(said.size(), 1u) << Stderr();
    // The one other line starts with the port's name.
    EXPECT_EQ(said[0].rfind(problem, 0), 0u) << said[0];
    const auto log = e2e::ReadCp1251Lines(work / "error.log").lines;
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& line) { return named(line); }), 1)
        << "error.log says it once too";
}

// With no Devices.set in work, the status print says there is nothing to poll in place of
// counters.
TEST_F(HeadlessSetup, APlantWithoutDevicesIsSaidInsteadOfEmptyCounters) {
    WriteSettings(work / "td.ini");
    Start(BinDir() + "/thermodesk", {"--ini", "td.ini"});
    const auto line = thermodesk->ReadLine(15s);
    ASSERT_TRUE(line) << Stderr();
    EXPECT_NE(line->find("] в Devices.set нет ни одного устройства: опрашивать нечего"), std::string::npos)
        << *line;
    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s), 0);
}

}  // namespace
