// The writer under hostile conditions: a killed process, a disk that refuses writes, three threads.
#include "thermodesk/protocol/CProtocol.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/protocol/SteppingClock.h"

namespace thermodesk {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

const timekeeping::LocalDateTime kStart{2013, 3, 5, 14, 7, 9, 0};
// The name a tick at kStart opens for address 0x10 and work zone 1.
const char* const kFirstFile = "1010-2013-03-05-14-07-09.csv";

ProtocolTickInput HeatingDevice() {
    ProtocolTickInput device;
    device.enabled = device.loggingEnabled = true;
    device.workZone = 1;
    device.state.Phase = kPhaseHeating;
    device.state.Temperature = 812.25f;
    device.state.Program = 1;
    device.state.Step = 4;
    return device;
}

timekeeping::LocalDateTime At(int secondsAfterStart) {
    timekeeping::LocalDateTime t = kStart;
    t.second += secondsAfterStart;  // stays within the minute in these tests
    return t;
}

// Header and `rows` rows, one a second, of HeatingDevice with period 1 from kStart.
std::string ExpectedRows(int rows) {
    std::string bytes = FormatProtocolHeader({}, kStart);
    // Each row uses At(i), matching a writer whose clock advances one second after each tick.
    for (int i = 0; i < rows; ++i) bytes += FormatDataRow(HeatingDevice().state, At(i));
    return bytes;
}

// Runs `body` in a forked child; `parent` runs meanwhile with the child's pid and a pipe end from
// which the child's notes can be read. Returns the child's wait status.
int RunChild(const std::function<void(int notify)>& body,
             const std::function<void(pid_t, int wait)>& parent) {
    int pipeEnds[2];
    // The pipe exists before fork, so both processes hold its ends; if it cannot be made, nothing
    // is forked and -1 comes back.
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t pid = ::fork();
    // _exit ends the child without running atexit handlers or flushing stdio, so the child's copy
    // of the test framework reports nothing.
    if (pid == 0) {
        ::close(pipeEnds[0]);
        body(pipeEnds[1]);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // The parent closed its write end first, so a read on wait returns 0, rather than blocking
    // forever, if the child ends without writing.
    parent(pid, pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeEnds[0]);
    // The raw status from waitpid, for WIFSIGNALED, WTERMSIG and the like.
    return status;
}

// A heating device logged once a second for five seconds: a header and five rows.
void WriteFiveRows(CProtocol& protocol, thermodesk::testing::SteppingClock& clock,
                   const testing_support::TempDir& dir) {
    protocol.SetPrtclDir(dir.Path().string() + "/");
    protocol.SetAddress(0x10);
    protocol.SetPrtclPer(1);
    // Five ticks at kStart to kStart + 4, which is what ExpectedRows(5) expects.
    for (int i = 0; i < 5; ++i) {
        protocol.LogTick(HeatingDevice(), {});
        clock.Advance(1);
    }
}

// SIGKILL gives the child no chance to run destructors or Close, so the five rows must already be
// in the file when LogTick returns, not in a buffer flushed later.
TEST(CProtocolRobustness, KilledProcessLeavesEveryWrittenRowIntact) {
    testing_support::TempDir dir;
    const int status = RunChild(
        [&](int notify) {
            thermodesk::testing::SteppingClock clock;
            CProtocol protocol(clock);
            WriteFiveRows(protocol, clock, dir);
            const char done = 'x';
            [[maybe_unused]] const auto ignored = ::write(notify, &done, 1);
            // Keeps the child alive, with the file still open, until the parent kills it.
            for (;;) ::pause();
        },
        [](pid_t pid, int wait) {
            char note = 0;
            // Blocks until the child has written all five rows.
            [[maybe_unused]] const auto ignored = ::read(wait, &note, 1);
            ::kill(pid, SIGKILL);
        });
    // The child must die by the signal, not leave its loop and exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(ReadFileBytes(dir.Path() / kFirstFile), ExpectedRows(5));
}

TEST(CProtocolRobustness, ARowThatDoesNotFitWholeIsLeftOutAndNotCounted) {
    testing_support::TempDir dir;
    const std::string header = FormatProtocolHeader({}, kStart);
    // The header and the first row fit, but the second row would be cut partway.
    const int outcome = testing_support::RunWithFileSizeLimit(header.size() + 150, [&] {  // a row and a half
        thermodesk::testing::SteppingClock clock;
        CProtocol protocol(clock);
        WriteFiveRows(protocol, clock, dir);
        // Refused rows must not close the file; if they did, 100 is returned so the outcome cannot
        // be 1.
        const bool stillOpen = protocol.FileName() == kFirstFile;
        const int rows = protocol.RowCount();
        protocol.CloseNoAnswer();  // its end line does not fit either
        return stillOpen ? rows : 100;
    });
    // Only the row that fitted is counted.
    EXPECT_EQ(outcome, 1) << "rows counted";
    // No part of a refused row, and no part of the end line, is left in the file.
    EXPECT_EQ(ReadFileBytes(dir.Path() / kFirstFile), ExpectedRows(1));
}

TEST(CProtocolRobustness, AFileWhoseHeaderDoesNotFitIsDroppedAndTheNextTickTriesAgain) {
    testing_support::TempDir dir;
    // Too small for the header, so opening the first file fails.
    const int outcome = testing_support::RunWithFileSizeLimit(200, [&] {
        thermodesk::testing::SteppingClock clock;
        CProtocol protocol(clock);
        protocol.SetPrtclDir(dir.Path().string() + "/");
        protocol.SetAddress(0x10);
        protocol.SetPrtclPer(1);
        protocol.LogTick(HeatingDevice(), {});
        // A file whose header failed leaves no name and no bytes behind; return codes 1 and 2 tell
        // the two checks apart.
        if (!protocol.FileName().empty() || !std::filesystem::is_empty(dir.Path())) return 1;
        clock.Advance(1);
        testing_support::FreeTheDisk();
        protocol.LogTick(HeatingDevice(), {});
        // The retry at second 1 takes that second's name and counts its first row.
        return protocol.FileName() == "1010-2013-03-05-14-07-10.csv" && protocol.RowCount() == 1 ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(testing_support::ReadFileBytes(dir.Path() / "1010-2013-03-05-14-07-10.csv"),
              FormatProtocolHeader({}, At(1)) + FormatDataRow(HeatingDevice().state, At(1)));
}

// Lines of a protocol file must be a header, data rows and at most one end line, last.
void ExpectWellFormed(const std::string& bytes, const std::string& name) {
    // Cyrillic markers are compared as CP1251 bytes, the encoding of the file's text.
    const std::string header = text::Utf8ToCp1251(";;;;\"ДАТА   ВРЕМЯ");
    const std::string noAnswer = text::Utf8ToCp1251("НЕТ ОТВЕТА");
    const std::string sleep = text::Utf8ToCp1251("\r\n======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========");
    const auto titles = bytes.find(header);
    ASSERT_NE(titles, std::string::npos) << name;
    // The titles end with a blank line, so +4 skips both CRLF pairs to reach the first data row.
    const std::size_t at = bytes.find("\r\n\r\n", titles) + 4;  // first row
    std::string rest = bytes.substr(at);
    // The sleep marker starts with a CRLF and has none after it, so it is cut off before the loop,
    // which needs every line to end in CRLF.
    if (rest.ends_with(sleep)) rest.resize(rest.size() - sleep.size());
    for (std::size_t start = 0; start < rest.size();) {
        const auto end = rest.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << name;
        const std::string line = rest.substr(start, end - start);
        // Checks only the shape of a leading timestamp: at least 19 characters, a '.' at index 2
        // and a ':' at index 13.
        ASSERT_GE(line.size(), 19u) << name;
        ASSERT_EQ(line[2], '.') << name;
        ASSERT_EQ(line[13], ':') << name;
        if (line.find(noAnswer) != std::string::npos) {
            // A no-answer row must be the final line, and no sleep marker may follow it, so a file
            // has at most one end line.
            EXPECT_EQ(end + 2, rest.size()) << name << ": no-answer row is not last";
            EXPECT_EQ(rest.size(), bytes.size() - at) << name << ": two end lines";
        }
        start = end + 2;
    }
}

// The three threads share one CProtocol and do no locking of their own, so any mixing of its
// writes would show up as a malformed file.
TEST(CProtocolRobustness, TimerPollingAndUserInterfaceThreadsNeverInterleave) {
    testing_support::TempDir dir;
    thermodesk::testing::SteppingClock clock;
    clock.SetAutoStep(true);  // every reading is a new second, so every file gets a new name
    CProtocol protocol(clock);
    protocol.SetPrtclDir(dir.Path().string() + "/");
    protocol.SetAddress(0x10);
    protocol.SetPrtclPer(2);
    constexpr int kRounds = 1500;
    std::thread timer([&] {
        ProtocolTickInput device = HeatingDevice();
        for (int i = 0; i < kRounds; ++i) {
            // Every 50th tick turns to waiting, which closes the file, so many files are opened
            // and closed during the run.
            device.state.Phase = i % 50 == 49 ? kPhaseWaiting : kPhaseHeating;
            protocol.LogTick(device, [] { return ProtocolHeader{"Группа", "Зона", "", "", "", ""}; });
        }
    });
    std::thread polling([&] {
        // 214 rounds of CloseNoAnswer, each of which may close whatever file is open at that
        // moment.
        for (int i = 0; i < kRounds / 7; ++i) {
            protocol.CloseNoAnswer();
            std::this_thread::yield();
        }
    });
    std::thread ui([&] {
        for (int i = 0; i < kRounds / 5; ++i) {
            // Every third of the 300 rounds marks sleep, again from its own thread.
            if (i % 3 == 0) protocol.CloseForSleep();
            const std::string name = protocol.FileName();
            EXPECT_TRUE(name.empty() || name.ends_with(".csv")) << name;
            // No count can exceed the number of ticks the timer thread makes.
            EXPECT_LE(protocol.RowCount(), kRounds);
            std::this_thread::yield();
        }
    });
    timer.join();
    polling.join();
    ui.join();
    // Closing after the joins ends the last file without an end line before the files are read.
    protocol.Close();
    std::size_t files = 0;
    // Every file in the folder, whichever thread closed it, must pass the line checks.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        ++files;
        ExpectWellFormed(ReadFileBytes(entry.path()), entry.path().filename().string());
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace thermodesk
