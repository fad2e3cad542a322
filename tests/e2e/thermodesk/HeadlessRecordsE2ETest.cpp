// thermodesk --headless keeping its records when their files are taken from it: a plant file it may not
// read ends the start and is never saved over; a protocol folder removed during a run is made again and
// the run goes on in a new file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

#include "common/text/Cp1251.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::ProtocolNames;
using e2e::ReadCp1251Lines;
using e2e::WaitUntil;
using e2e::WriteCp1251;
using testing_support::ReadFileBytes;

// Protocol files open with this many header lines; the rows lambda below counts only the lines
// after them.
constexpr int kHeaderLines = 13;
// Exit status the tests expect when the plant file cannot be read or is not a regular file.
constexpr int kPlantUnreadableExit = 3;

// error.log is written in CP1251, so it is turned to UTF-8 before it is searched for the tests'
// UTF-8 literals.
std::string ErrorLog(const std::filesystem::path& folder) {
    return text::Cp1251ToUtf8(ReadFileBytes(folder / "error.log"));
}

// Counts occurrences that do not overlap, since each search resumes after the end of the last
// match: Count("aaaa", "aa") is 2, not 3.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Each test gets its own temporary folder, which is the program's working folder and holds its
// settings, its plant file and the serial link.
class HeadlessRecords : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    // Path where plantsim serves its end of the serial line; the settings name it as the port.
    std::filesystem::path link = dir / "link";

    // Writes td.ini for the given port; only the port differs between tests.
    void WriteSettings(const std::string& port) {
        WriteCp1251(dir / "td.ini", "[System]\nCommPort=" + port +
                                        "\nBaudRate=115200\nByteTime=100\nAttempts=3\nProtocol=dorvi\n");
    }
    // Argument list, program first, for a headless run that reads td.ini from the test folder, as
    // RunToEnd and ChildProcess take it.
    std::vector<std::string> Thermodesk() const {
        return {BinDir() + "/thermodesk",  "--headless",        "--ini",
                (dir / "td.ini").string(), "--status-interval", "0"};
    }
};

// The operator's account may not read a plant file that another account made (mode 0600) in a
// folder both may write. Root reads every file, so as root the program runs as "nobody".
TEST_F(HeadlessRecords, APlantFileItMayNotReadEndsTheStartAndIsNeverSavedOver) {
    // The port is not there, so nothing is polled and only reading the plant file matters.
    WriteSettings((dir / "no-such-port").string());
    WriteCp1251(dir / "Devices.set",
                "[Group0]\nCaption=Печь 1\n[Group0_Device0]\nCaption=Зона 1\nAddress=1\n");
    // Bytes kept to show at the end that the file was not written.
    const std::string before = ReadFileBytes(dir / "Devices.set");
    // As root the program runs as nobody, so 0600 on a root-owned file denies it; an ordinary user
    // owns the file and is denied only by mode 0.
    ASSERT_EQ(::chmod((dir / "Devices.set").c_str(), ::geteuid() == 0 ? 0600 : 0), 0);
    // Everyone may write to the folder, so the program could save over the plant or make
    // Devices.bak if it tried; the checks at the end show it did not.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    // td.ini must stay readable for nobody, so that the start gets as far as the plant file.
    ASSERT_EQ(::chmod((dir / "td.ini").c_str(), 0644), 0);
    std::vector<std::string> argv = Thermodesk();
    if (::geteuid() == 0) {
        // setpriv is what drops root to nobody; without it the run would be root's, and root reads
        // every file.
        if (::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "setpriv is needed to run as another user";
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    // Runs the program to its exit with a 20 s limit, collecting its exit code and stderr.
    const e2e::ProgramRun run = e2e::RunToEnd(argv, dir.Path(), 20s);

    EXPECT_EQ(run.exitCode, kPlantUnreadableExit) << run.err;
    const std::string reason =
        "Не удаётся прочитать " + (dir / "Devices.set").string() + ": доступ запрещён (EACCES).";
    // The reason must be followed at once by the notice that the program ends.
    EXPECT_NE(run.err.find(reason + "\nПрограмма будет завершена.\n"), std::string::npos) << run.err;
    // error.log holds the reason exactly once.
    EXPECT_EQ(Count(ErrorLog(dir.Path()), reason), 1) << ErrorLog(dir.Path());
    // Read permission is given back so that the test itself can compare the bytes.
    ASSERT_EQ(::chmod((dir / "Devices.set").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(dir / "Devices.set"), before) << "saved over";
    EXPECT_FALSE(std::filesystem::exists(dir / "Devices.bak"));
}

// A folder in place of Devices.set ends the start with the same status, and the folder is left as
// it was.
TEST_F(HeadlessRecords, APlantFileThatIsAFolderEndsTheStart) {
    WriteSettings((dir / "no-such-port").string());
    std::filesystem::create_directory(dir / "Devices.set");
    const e2e::ProgramRun run = e2e::RunToEnd(Thermodesk(), dir.Path(), 20s);
    EXPECT_EQ(run.exitCode, kPlantUnreadableExit) << run.err;
    EXPECT_NE(run.err.find((dir / "Devices.set").string() + ": не обычный файл."), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Devices.set"));
}

// Files the process holds open that were removed: "/proc/PID/fd" names them "... (deleted)".
std::vector<std::string> DeletedOpenFiles(pid_t pid) {
    // The listing and the link reads take an error code instead of throwing: if the process is
    // gone the iterator starts at its end and the list is empty, and a link that fails to read
    // gives an empty path, which never matches.
    std::vector<std::string> deleted;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.ends_with(" (deleted)")) deleted.push_back(target);
    }
    return deleted;
}

TEST_F(HeadlessRecords, AProtocolFolderRemovedDuringARunIsMadeAgainAndTheRunGoesOnInANewFile) {
    const std::filesystem::path folder = dir / "протоколы";
    // plantsim plays controller 0x01 at sixty times speed on the link; thermodesk starts only
    // after a line beginning "ready ", so the port is there when it is opened.
    ChildProcess plantsim(
        {BinDir() + "/plantsim", "--link", link.string(), "--protocol", "dorvi", "--status-interval", "0",
         "--speed", "60", "--controller", "0x01:start=1/1", "--program", "0x01:1:800/10/60"},
        dir.Path(), dir / "plantsim.err");
    ASSERT_TRUE(plantsim.WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
    WriteSettings(link.string());
    // The group's PrtclDir puts its protocols into the folder that the test later removes.
    WriteCp1251(dir / "Devices.set",
                "[Group0]\nCaption=Печь 1\nPrtclDir=./протоколы/\nPrtclPer=1\n"
                "[Group0_Device0]\nCaption=Зона 1\nAddress=1\n");
    ChildProcess thermodesk(Thermodesk(), dir.Path(), dir / "thermodesk.err");
    // Data rows of a protocol: the lines after the header, or 0 while the file is no longer than
    // the header.
    const auto rows = [&](const std::string& name) {
        const auto lines = ReadCp1251Lines(folder / name).lines;
        return lines.size() > kHeaderLines ? lines.size() - kHeaderLines : 0;
    };
    // The first protocol must hold at least two rows, so the run is under way before its folder is
    // taken.
    ASSERT_TRUE(WaitUntil(
        [&] { return ProtocolNames(folder).size() == 1 && rows(ProtocolNames(folder)[0]) >= 2; }, 20s));
    const std::string first = ProtocolNames(folder)[0];

    // Removes the folder together with the protocol that is open inside it.
    std::filesystem::remove_all(folder);
    // Exactly one protocol again, in the re-made folder, with at least three rows written since
    // the removal.
    ASSERT_TRUE(WaitUntil(
        [&] { return ProtocolNames(folder).size() == 1 && rows(ProtocolNames(folder)[0]) >= 3; }, 20s))
        << "no new protocol in the folder made again";
    const std::string second = ProtocolNames(folder)[0];
    EXPECT_NE(second, first);
    const auto lines = ReadCp1251Lines(folder / second).lines;
    EXPECT_EQ(lines.at(1), ";;;;\"Группа: Печь 1\"") << "a full header";
    EXPECT_EQ(lines.at(11),
              ";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"");
    // No descriptor still points at the removed file; gtest builds the message only on failure, so
    // front() is reached only when the list is not empty.
    EXPECT_TRUE(DeletedOpenFiles(thermodesk.Pid()).empty()) << DeletedOpenFiles(thermodesk.Pid()).front();

    // The notice names both files as PrtclDir gives them, relative to the working folder.
    const std::string said = "Файл протокола удалён или заменён: ./протоколы/" + first +
                             "; запись продолжается в ./протоколы/" + second;
    EXPECT_EQ(Count(ErrorLog(dir.Path()), said), 1) << ErrorLog(dir.Path());
    EXPECT_NE(ReadFileBytes(dir / "thermodesk.err").find(said), std::string::npos) << "said on stderr too";
    thermodesk.Signal(SIGTERM);
    // value_or(-1) turns a run that did not end within 15 s into a failed comparison.
    EXPECT_EQ(thermodesk.WaitExit(15s).value_or(-1), 0);
}

}  // namespace
