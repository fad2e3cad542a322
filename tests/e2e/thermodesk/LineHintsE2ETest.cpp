// thermodesk --headless on a line whose controllers do not answer, rehearsed with plantsim: the whole
// line silenced, a controller configured at an address where none is, and a rate other than the
// controllers'. Each is said once on stderr and in error.log with what to check, and shown in the status
// header while it lasts.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "common/text/Cp1251.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/link/LineHintTexts.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::WriteCp1251;

// Each test gets its own temporary folder, with `link` inside it as the line that plantsim serves
// and that thermodesk's CommPort names; tests start the plant before thermodesk.
class LineHints : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    std::filesystem::path link = dir / "link";
    std::unique_ptr<ChildProcess> plantsim;
    std::unique_ptr<ChildProcess> thermodesk;

    void StartPlant(const std::vector<std::string>& options) {
        // plantsim always speaks the dorvi protocol here with `--status-interval 0`; the caller's
        // options, such as controllers or a baud rate, are appended after these.
        std::vector<std::string> argv{BinDir() + "/plantsim", "--link", link.string(), "--protocol", "dorvi",
                                      "--status-interval",    "0"};
        argv.insert(argv.end(), options.begin(), options.end());
        plantsim = std::make_unique<ChildProcess>(argv, dir.Path(), dir / "plantsim.err");
        // Returns only once plantsim prints a line beginning "ready ", waiting at most 10 s, so
        // the line exists before thermodesk opens it.
        ASSERT_TRUE(
            plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
    }

    void StartThermoDesk(int baudRate, const std::vector<int>& addresses) {
        // The configured rate goes into BaudRate, and hint texts are later built from the same
        // rate and link path.
        WriteCp1251(dir / "td.ini", "[System]\nCommPort=" + link.string() +
                                        "\nBaudRate=" + std::to_string(baudRate) +
                                        "\nByteTime=100\nAttempts=3\nValidity=10\nProtocol=dorvi\n");
        // One device section per address, numbered by position: {1, 5, 2} gives Group0_Device0
        // Address=1, Group0_Device1 Address=5 and Group0_Device2 Address=2.
        std::string plant = "[Group0]\nCaption=Печь 1\n";
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            plant +=
                "[Group0_Device" + std::to_string(i) + "]\nAddress=" + std::to_string(addresses[i]) + "\n";
        }
        WriteCp1251(dir / "Devices.set", plant);
        // thermodesk is not waited for here; StderrHas and HeaderShows do the waiting.
        // `--status-interval 1` makes it print the status headers that HeaderShows reads.
        thermodesk = std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/thermodesk", "--headless", "--ini",
                                     (dir / "td.ini").string(), "--status-interval", "1"},
            dir.Path(), dir / "thermodesk.err");
    }

    // Sends one command on plantsim's input and waits up to 5 s for its "ok"; a failure message
    // carries the command.
    void Plant(const std::string& command) {
        plantsim->WriteLine(command);
        ASSERT_TRUE(plantsim->WaitForLine([](const std::string& l) { return l == "ok"; }, 5s)) << command;
    }

    // A status header that ends with `diagnosis` (or carries none when it is empty).
    bool HeaderShows(const std::string& diagnosis) {
        return thermodesk
            ->WaitForLine(
                [&](const std::string& l) {
                    // Only lines starting with "[" are headers; a diagnosis follows "; ", so an
                    // empty one means no "; " at all.
                    if (l.rfind("[", 0) != 0) return false;
                    return diagnosis.empty() ? l.find("; ") == std::string::npos
                                             : l.ends_with("; " + diagnosis);
                },
                20s)
            .has_value();
    }

    // stderr is read as raw bytes, while error.log is CP1251 and is converted so it compares with
    // the UTF-8 hint texts.
    std::string Stderr() const { return testing_support::ReadFileBytes(dir / "thermodesk.err"); }
    std::string ErrorLog() const {
        return text::Cp1251ToUtf8(testing_support::ReadFileBytes(dir / "error.log"));
    }

    bool StderrHas(const std::string& line) {
        // Rereads the whole file until the text appears with a line end right after it, for up to
        // 20 s.
        return e2e::WaitUntil([&] { return Stderr().find(line + "\n") != std::string::npos; }, 20s);
    }

    static int Count(const std::string& all, const std::string& part) {
        int count = 0;
        // Matches do not overlap because the search resumes after each one: "aa" is counted once
        // in "aaa".
        for (auto at = all.find(part); at != std::string::npos; at = all.find(part, at + part.size()))
            ++count;
        return count;
    }

    // Stopped in order; every hint was said once on stderr and once in error.log.
    void EndSayingEachOnce(const std::vector<std::string>& said) {
        // A process still running after 15 s yields -1 through value_or and fails the check;
        // counting only after exit sees both outputs complete.
        thermodesk->Signal(SIGTERM);
        EXPECT_EQ(thermodesk->WaitExit(15s).value_or(-1), 0);
        for (const std::string& line : said) {
            EXPECT_EQ(Count(Stderr(), line + "\n"), 1) << line << "\n" << Stderr();
            // error.log puts " : " before each message and ends lines with "\r\n".
            EXPECT_EQ(Count(ErrorLog(), " : " + line + "\r\n"), 1) << line << "\n" << ErrorLog();
        }
    }
};

TEST_F(LineHints, AWholeLineFallingSilentIsSaidWithWhatToCheckUntilItAnswersAgain) {
    // A header with no diagnosis first shows that both controllers answer before the fault.
    StartPlant({"--controller", "0x01", "--controller", "0x02"});
    StartThermoDesk(115200, {1, 2});
    ASSERT_TRUE(HeaderShows("")) << Stderr();

    Plant("fault line silent");
    const std::string silent = thermodesk::LineSilentText(link.string(), 115200);
    ASSERT_TRUE(StderrHas(silent)) << Stderr();
    EXPECT_TRUE(HeaderShows(silent));

    // After "fault line none" the line answers again, and the header must lose its diagnosis.
    Plant("fault line none");
    const std::string again = thermodesk::LineAnswersAgainText(link.string());
    ASSERT_TRUE(StderrHas(again)) << Stderr();
    EXPECT_TRUE(HeaderShows(""));
    // Both hints once, although the silence lasted over several status headers.
    EndSayingEachOnce({silent, again});
}

TEST_F(LineHints, AControllerAtAnAddressWhereNoneAnswersIsNamedWhileTheOthersRun) {
    StartPlant({"--controller", "0x01", "--controller", "0x02"});
    // Address 5 is configured between 1 and 2, yet plantsim has no controller there.
    StartThermoDesk(115200, {1, 5, 2});
    const std::string named = thermodesk::NeverAnsweredText({0x05}, link.string(), 115200);
    ASSERT_TRUE(StderrHas(named)) << Stderr();
    EXPECT_TRUE(HeaderShows(named));
    // While controllers 1 and 2 answer, this phrase must not appear on stderr.
    EXPECT_EQ(Stderr().find("ни один регулятор"), std::string::npos) << "the others answer: " << Stderr();
    EndSayingEachOnce({named});
}

TEST_F(LineHints, ARateOtherThanTheControllersIsASilentLine) {
    // plantsim runs at 19200 and thermodesk at 9600, so nothing answers; the hint names
    // thermodesk's rate, 9600.
    StartPlant({"--controller", "0x01", "--baud", "19200"});
    StartThermoDesk(9600, {1});
    const std::string silent = thermodesk::LineSilentText(link.string(), 9600);
    ASSERT_TRUE(StderrHas(silent)) << Stderr();
    EXPECT_TRUE(HeaderShows(silent));
    EndSayingEachOnce({silent});
}

}  // namespace
