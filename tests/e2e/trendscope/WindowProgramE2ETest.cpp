// trendscope's window as a program: one instance per executable path (a second start wakes the first
// and ends with 0, a copy elsewhere runs on its own). Without a display: see the command-line test.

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

class TrendScopeWindowProgram : public ::testing::Test {
  protected:
    testing_support::TempDir dir;

    // A copy of the program in `folder` with its settings file beside it; each test has its own copy,
    // so tests running side by side never meet as "the same program".
    std::string Install(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        const auto program = folder / "trendscope";
        std::filesystem::copy_file(std::filesystem::path(BinDir()) / "trendscope", program);
        e2e::WriteCp1251(folder / "trendscope.ini", "[System]\nProtocolDir=архив/\n");
        return program.string();
    }
    std::unique_ptr<ChildProcess> Start(const std::string& program, const std::filesystem::path& folder) {
        return std::make_unique<ChildProcess>(std::vector<std::string>{program}, folder,
                                              folder / "stderr.txt");
    }
    // The window has come up once it made its archive folder (after it began to listen for later starts).
    bool Running(const std::filesystem::path& folder) {
        return WaitUntil([&] { return std::filesystem::is_directory(folder / "архив"); }, 20s);
    }
};

TEST_F(TrendScopeWindowProgram, ASecondStartWakesTheFirstAndEndsWithZero) {
    const auto folder = dir / "a";
    const std::string program = Install(folder);
    auto first = Start(program, folder);
    ASSERT_TRUE(Running(folder));
    auto second = Start(program, folder);
    EXPECT_EQ(second->WaitExit(20s), 0) << "the second start hands over and ends";
    EXPECT_FALSE(first->WaitExit(0ms).has_value()) << "the first one runs on";
    first->Signal(SIGTERM);
    EXPECT_TRUE(first->WaitExit(20s).has_value());
}

TEST_F(TrendScopeWindowProgram, ACopyInAnotherFolderRunsOnItsOwn) {
    const auto a = dir / "a", b = dir / "b";
    auto first = Start(Install(a), a);
    ASSERT_TRUE(Running(a));
    auto second = Start(Install(b), b);
    EXPECT_TRUE(Running(b));
    EXPECT_FALSE(second->WaitExit(0ms).has_value());
    for (auto* program : {first.get(), second.get()}) {
        program->Signal(SIGTERM);
        EXPECT_TRUE(program->WaitExit(20s).has_value());
    }
}

}  // namespace
