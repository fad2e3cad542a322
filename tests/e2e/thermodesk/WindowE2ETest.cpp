// thermodesk with its window (offscreen) against plantsim: one instance per executable path, the close
// on SIGTERM in order, --version and --help. Each test runs its own copy of the program, so that tests
// running side by side never meet as "the same program".

#include <gtest/gtest.h>

#include <csignal>

#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::WaitUntil;
using testing_support::TempDir;

// True if any line of the CP1251 log ends with `message`, whatever precedes it; a log not yet
// written gives false, so it can be polled from start-up.
bool LogHas(const std::filesystem::path& log, const std::string& message) {
    if (!std::filesystem::exists(log)) return false;
    for (const auto& line : e2e::ReadCp1251Lines(log).lines) {
        if (line.size() >= message.size() &&
            line.compare(line.size() - message.size(), message.size(), message) == 0) {
            return true;
        }
    }
    return false;
}

class WindowProgram : public ::testing::Test {
  protected:
    TempDir dir;
    // Every plantsim started by a test is kept here, so its line lives as long as the test.
    std::vector<std::unique_ptr<ChildProcess>> plants;

    // A simulated line of its own for each copy: a port is held by one program at a time.
    std::filesystem::path StartPlant(const std::string& name) {
        const auto link = dir / name;
        plants.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/plantsim", "--link", link.string(), "--status-interval",
                                     "0", "--controller", "0x01:temp=300"},
            dir.Path(), dir / (name + ".err")));
        // EXPECT rather than ASSERT because this helper returns the link path.
        EXPECT_TRUE(
            plants.back()->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
        return link;
    }

    // A copy of the program in `folder`, with its settings file beside it and a one-zone plant there.
    std::string Install(const std::filesystem::path& folder) {
        // The line is named after the folder: folder "a" gets "link-a".
        const auto link = StartPlant("link-" + folder.filename().string());
        std::filesystem::create_directories(folder);
        const auto program = folder / "thermodesk";
        // The executable is copied into the folder, so each copy has its own path, and
        // single-instance detection goes by that path.
        std::filesystem::copy_file(std::filesystem::path(BinDir()) / "thermodesk", program);
        e2e::WriteCp1251(folder / "thermodesk.ini", "[System]\nCommPort=" + link.string() +
                                                        "\nBaudRate=115200\nByteTime=100\nReadOnly=0\n");
        e2e::WriteCp1251(folder / "Devices.set",
                         "[Group0]\nCaption=Печь\n[Group0_Device0]\nCaption=Зона (%T)\nAddress=1\n");
        return program.string();
    }

    // Only the program path is passed, with no --ini; stderr goes to stderr.txt in the folder.
    std::unique_ptr<ChildProcess> Start(const std::string& program, const std::filesystem::path& folder) {
        return std::make_unique<ChildProcess>(std::vector<std::string>{program}, folder,
                                              folder / "stderr.txt");
    }
};

TEST_F(WindowProgram, ASecondStartEndsWithZeroAndSigtermClosesInOrder) {
    const auto folder = dir / "a";
    const std::string program = Install(folder);
    auto first = Start(program, folder);
    // Waiting for the start-up message makes sure the first instance is running before the second
    // start.
    ASSERT_TRUE(WaitUntil([&] { return LogHas(folder / "error.log", "Запуск приложения."); }, 20s));

    // Same executable, other working folder: the second start must end with 0 and create no
    // error.log in that folder.
    auto second = Start(program, dir.Path());
    EXPECT_EQ(second->WaitExit(20s), 0) << "the second start hands over and ends";
    // An empty result from a 0 ms wait means the first instance is still running.
    EXPECT_FALSE(first->WaitExit(0ms).has_value()) << "the first one runs on";
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log")) << "the second start wrote nothing";

    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(20s), 0);
    const auto log = e2e::ReadCp1251Lines(folder / "error.log").lines;
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(LogHas(folder / "error.log", "Завершение работы.")) << log.back();
    // The presence of Devices.bak is taken as the sign that Devices.set was saved on close.
    EXPECT_TRUE(std::filesystem::exists(folder / "Devices.bak")) << "Devices.set was saved";
}

TEST_F(WindowProgram, ACopyInAnotherFolderRunsOnItsOwn) {
    const auto folderA = dir / "a";
    const auto folderB = dir / "b";
    auto a = Start(Install(folderA), folderA);
    ASSERT_TRUE(WaitUntil([&] { return LogHas(folderA / "error.log", "Запуск приложения."); }, 20s));
    // Started only after A has logged its start, so B runs alongside a live instance with a
    // different path.
    auto b = Start(Install(folderB), folderB);
    EXPECT_TRUE(WaitUntil([&] { return LogHas(folderB / "error.log", "Запуск приложения."); }, 20s));
    // Each copy must end with 0 on SIGTERM within 20 s.
    for (auto* program : {a.get(), b.get()}) {
        program->Signal(SIGTERM);
        EXPECT_EQ(program->WaitExit(20s), 0);
    }
}

TEST(WindowProgramCommandLine, VersionAndHelpPrintAndEnd) {
    TempDir dir;
    ChildProcess version({BinDir() + "/thermodesk", "--version"}, dir.Path(), dir / "err.txt");
    // --version prints a first line beginning "thermodesk ".
    const auto line = version.ReadLine(10s);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("thermodesk ", 0), 0u) << *line;
    EXPECT_EQ(version.WaitExit(10s), 0);

    ChildProcess help({BinDir() + "/thermodesk", "--help"}, dir.Path(), dir / "err.txt");
    bool mentionsIni = false;
    // Reads until ReadLine comes back empty, at the end of output or after 10 s without a line,
    // noting whether any line mentions --ini.
    while (const auto text = help.ReadLine(10s))
        mentionsIni = mentionsIni || text->find("--ini") != std::string::npos;
    EXPECT_TRUE(mentionsIni);
    EXPECT_EQ(help.WaitExit(10s), 0);
}

}  // namespace
