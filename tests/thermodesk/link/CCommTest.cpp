/*
 * Tests CComm, the serial link wrapper, by giving it a ScriptedChannel whose open, read and write
 * outcomes each test queues ahead. The tests then check the link, read and write health flags, the
 * diagnosis texts, and the lines that reach the console and the error log. The fixture's ErrorLog
 * writes into a temporary directory with a fixed wall clock and copies each line to the `console`
 * vector. LogMessages reads the file back, so a test can compare the two. The tests cover opening
 * and recovering the port, other programs holding it, silent lines, late replies and DTR/RTS
 * levels. The last test uses a real pseudo-terminal through PosixSerialChannel.
 */
#include "thermodesk/link/CComm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "common/frame/LinkFrame.h"
#include "common/frame/PosixSerialChannel.h"
#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/link/LineHintTexts.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using testing_support::TempDir;

// "DTR on", "RTS off": a modem line's level as the channel below notes it.
std::string Level(const char* line, bool on) {
    // The script's `calls` record and the expected vectors are both built here, so the two
    // spellings always match.
    return std::string(line) + (on ? " on" : " off");
}

// A channel whose transfers fail or succeed as scripted (default: succeed, reads time out).
class ScriptedChannel final : public serial::SerialChannel {
  public:
    // Each transfer pops the front status. Once a queue is empty, writes succeed and reads time
    // out (the fallbacks given to Next).
    std::deque<serial::IoStatus> writes, reads;
    bool openFails = false;
    bool openBusy = false;  // with openFails: another program holds the port
    // OtherHolders returns these as they stand, so a test sets them to name the programs sharing
    // the port.
    std::vector<serial::PortHolder> holders;
    // Set by Open unless openFails, cleared by Close. While it is false, Write fails with its own
    // message and leaves the `writes` queue untouched.
    bool open = false;
    int opens = 0;
    std::size_t lateBytes = 0;  // what a timed-out read leaves behind it
    // The byte count InputWaiting reports. A timed-out read sets it to lateBytes and PurgeInput
    // clears it, which is how a reply arriving after the time-out is imitated.
    std::size_t waiting = 0;
    std::vector<std::string> calls;  // opens and modem-line levels, in order

    // Records "open" before any level change, so DTR/RTS entries after it show levels applied to
    // an open port. A busy failure is flagged `busy` with EBUSY; any other failure reports ENOENT.
    // CComm builds its port-problem line from this message.
    serial::IoResult Open() override {
        ++opens;
        calls.emplace_back("open");
        open = !openFails;
        if (openFails && openBusy) {
            serial::IoResult busy{serial::IoStatus::Failed, 0,
                                  "/dev/ttyUSB0: устройство или ресурс занято (EBUSY)", EBUSY};
            busy.busy = true;
            return busy;
        }
        if (openFails)
            return {serial::IoStatus::Failed, 0, "/dev/ttyUSB0: нет такого файла или устройства (ENOENT)",
                    ENOENT};
        return {};
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    // No bytes are ever delivered, so no read yields a frame; only the scripted status matters. A
    // time-out also leaves lateBytes waiting.
    serial::IoResult Read(std::span<std::uint8_t>) override {
        const serial::IoStatus status = Next(reads, serial::IoStatus::TimedOut);
        if (status == serial::IoStatus::TimedOut) waiting = lateBytes;
        return {status, 0, "x"};
    }
    // Checks `open` before consuming the queue. A success reports the whole span as written.
    serial::IoResult Write(std::span<const std::uint8_t> b) override {
        if (!open) return {serial::IoStatus::Failed, 0, "порт не открыт"};
        return {Next(writes, serial::IoStatus::Ok), b.size(), "x"};
    }
    void PurgeInput() override { waiting = 0; }
    std::size_t InputWaiting() override { return waiting; }
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool on) override {
        calls.push_back(Level("DTR", on));
        return {};
    }
    serial::IoResult SetRts(bool on) override {
        calls.push_back(Level("RTS", on));
        return {};
    }
    std::vector<serial::PortHolder> OtherHolders() const override { return holders; }

  private:
    // Takes the next scripted status, or `fallback` when the script has run out.
    static serial::IoStatus Next(std::deque<serial::IoStatus>& q, serial::IoStatus fallback) {
        if (q.empty()) return fallback;
        const auto s = q.front();
        q.pop_front();
        return s;
    }
};

class CCommTest : public ::testing::Test {
  protected:
    TempDir dir;
    testing_support::FixedWallClock clock;
    // The log file lives in the temporary directory; it is not created until the first line is
    // logged, which the "nothing logged" tests rely on.
    thermodesk::ErrorLog log{dir / "error.log", clock};
    std::vector<std::string> console;

    void SetUp() override {
        // Every line the log also shows on the console is appended here, so tests can check what
        // was said apart from what was filed.
        log.AttachConsole([this](std::string_view line) { console.emplace_back(line); });
    }

    // The file is read as CP1251 and converted, so comparisons can use UTF-8 literals. Each
    // CRLF-ended line loses a fixed 22-character prefix, leaving just the message.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        const std::string all = text::Cp1251ToUtf8(testing_support::ReadFileBytes(dir / "error.log"));
        for (std::size_t at = 0; at < all.size();) {
            const auto end = all.find("\r\n", at);
            messages.push_back(all.substr(at + 22, end - at - 22));
            at = end + 2;
        }
        return messages;
    }
};

// Returns true only if both the send and the receive succeed. A failed send skips the receive, so
// it uses up a scripted write status but no read status.
bool Exchange(thermodesk::CComm& port) {
    Bytes buffer(8, 0);
    return thermodesk::SendFrame(port, 0x10, buffer, 1) && thermodesk::ReceiveFrame(port, 0x10, 3, buffer);
}

// Trace: exchanges 1 and 2 fail on the write (Failed, Failed), so no reads are used and only one
// write-fault line is logged. Exchange 3 writes Ok, which logs the write restore, then its read
// fails and logs the read fault. Exchange 4 writes Ok and its read fails again, adding nothing.
// The lone receive then times out, and that restores reading.
TEST_F(CCommTest, OneErrorAndOneRestoreLinePerDirectionAndFaultPeriod) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    thermodesk::CComm port(std::move(channel), log);
    ASSERT_TRUE(port.ReopenPort());

    script.writes = {serial::IoStatus::Failed, serial::IoStatus::Failed, serial::IoStatus::Ok,
                     serial::IoStatus::Ok};
    script.reads = {serial::IoStatus::Failed, serial::IoStatus::Failed, serial::IoStatus::TimedOut};
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Exchange(port));
        EXPECT_FALSE(port.LinkAlive());
        EXPECT_FALSE(port.WriteHealthy());
    }
    EXPECT_FALSE(Exchange(port));  // write restored, read fails
    EXPECT_FALSE(Exchange(port));  // read fails again
    Bytes buffer(8, 0);
    EXPECT_FALSE(thermodesk::ReceiveFrame(port, 0x10, 3, buffer));  // a time-out restores reading
    EXPECT_TRUE(port.ReadHealthy());
    EXPECT_TRUE(port.LinkAlive());
    // Each direction logs one fault and one restore, even though each failed twice.
    EXPECT_EQ(LogMessages(),
              (std::vector<std::string>{thermodesk::kWriteFaultMessage, thermodesk::kWriteRestoredMessage,
                                        thermodesk::kReadFaultMessage, thermodesk::kReadRestoredMessage}));
}

// With the default script, writes succeed and reads time out. A time-out is not a fault, so every
// flag stays set and the log file is never created.
TEST_F(CCommTest, SilentControllerTouchesNoFlag) {
    thermodesk::CComm port(std::make_unique<ScriptedChannel>(), log);
    ASSERT_TRUE(port.ReopenPort());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Exchange(port));
    EXPECT_TRUE(port.LinkAlive());
    EXPECT_TRUE(port.ReadHealthy());
    EXPECT_TRUE(port.WriteHealthy());
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
}

TEST_F(CCommTest, UnopenablePortFailsFirstWriteThenRecoveryRetriesAndStopCutsThePause) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    // The device name appears in every port message the tests expect below.
    script.SetDeviceName("/dev/ttyUSB0");
    script.openFails = true;
    thermodesk::CComm port(std::move(channel), log);
    EXPECT_FALSE(port.ReopenPort());
    EXPECT_TRUE(port.LinkAlive());  // nothing failed on the line yet
    // The port never opened, so the write fails and the link is marked down.
    EXPECT_FALSE(Exchange(port));
    EXPECT_FALSE(port.LinkAlive());

    // Counts the callbacks RecoverPort makes. The stopper waits for the first one, which shows
    // that recovery has begun before it requests the stop.
    std::atomic<int> zeroed{0};
    std::stop_source stop;
    std::chrono::steady_clock::time_point stoppedAt;
    // The stop comes once the recovery has begun: during the reopen or the pause after it.
    std::thread stopper([&] {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (zeroed.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        stoppedAt = std::chrono::steady_clock::now();
        stop.request_stop();
    });
    // The open still fails here, so recovery calls back once, fails to reopen and pauses. The stop
    // must end that pause early.
    port.RecoverPort([&] { ++zeroed; }, stop.get_token());
    const auto returnedAt = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_LT(returnedAt - stoppedAt, 1500ms) << "the 2-s pause after a failed reopen was not cut short";
    EXPECT_EQ(zeroed, 1);

    script.openFails = false;
    // The open now succeeds: the callback runs a second time and the port is reopened.
    port.RecoverPort([&] { ++zeroed; }, {});
    EXPECT_EQ(zeroed, 2);
    EXPECT_TRUE(Exchange(port) || port.LinkAlive());
    port.RecoverPort([&] { ++zeroed; }, {});
    EXPECT_EQ(zeroed, 2);  // nothing to recover any more
    // Order of lines: the open problem from the first ReopenPort, the write fault, the opened line
    // and the write restore. The failed reopen during the first recovery adds no line, because an
    // unchanged problem is said once.
    EXPECT_EQ(LogMessages(),
              (std::vector<std::string>{"COM-порт /dev/ttyUSB0: нет такого файла или устройства (ENOENT) "
                                        "(нет такого устройства: см. /dev/serial/by-id)",
                                        thermodesk::kWriteFaultMessage, "COM-порт /dev/ttyUSB0 открыт.",
                                        thermodesk::kWriteRestoredMessage}));
}

TEST_F(CCommTest, WhyThePortCannotBeOpenedIsSaidOnceAndSoIsItsReturn) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.SetDeviceName("/dev/ttyUSB0");
    script.openFails = true;
    thermodesk::CComm port(std::move(channel), log);
    // Three failures with the same reason put one line on the console.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(port.ReopenPort());
    const std::string problem =
        "COM-порт /dev/ttyUSB0: нет такого файла или устройства (ENOENT) (нет такого устройства: см. "
        "/dev/serial/by-id)";
    EXPECT_EQ(console, std::vector<std::string>{problem});
    EXPECT_EQ(port.PortProblem(), problem);
    EXPECT_EQ(port.Diagnosis(), problem);

    script.openFails = false;
    // The second success adds no line. Diagnosis is emptied once the port opens.
    EXPECT_TRUE(port.ReopenPort());
    EXPECT_TRUE(port.ReopenPort());
    EXPECT_EQ(console, (std::vector<std::string>{problem, "COM-порт /dev/ttyUSB0 открыт."}));
    EXPECT_EQ(LogMessages(), console);
    EXPECT_EQ(port.Diagnosis(), "");
}

// The first two busy failures, with no known holder, give one generic line. When holders appear
// the text changes, so it is said again with the PID; the fourth failure repeats it and adds
// nothing.
TEST_F(CCommTest, APortHeldByAnotherProgramNamesItAndIsRetriedLikeAMissingOne) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.SetDeviceName("/dev/ttyUSB0");
    script.openFails = true;
    script.openBusy = true;
    thermodesk::CComm port(std::move(channel), log);
    EXPECT_FALSE(port.ReopenPort());
    EXPECT_FALSE(port.ReopenPort());
    script.holders = {{4321, "picocom"}};
    EXPECT_FALSE(port.ReopenPort());
    EXPECT_FALSE(port.ReopenPort());
    const std::string unknown = "COM-порт /dev/ttyUSB0 занят другой программой";
    const std::string named = unknown + ": PID 4321 (picocom)";
    EXPECT_EQ(console, (std::vector<std::string>{unknown, named}));
    EXPECT_EQ(port.Diagnosis(), named);
    script.openFails = false;
    EXPECT_TRUE(port.ReopenPort());
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{unknown, named, "COM-порт /dev/ttyUSB0 открыт."}));
}

TEST_F(CCommTest, OtherProgramsOnThePortAreNamedWhileCommandsFailOncePerChange) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.SetDeviceName("/dev/ttyUSB0");
    thermodesk::CComm port(std::move(channel), log);
    ASSERT_TRUE(port.ReopenPort());
    script.holders = {{4321, "cat"}, {4400, "minicom"}};
    std::uint32_t now = 1000;
    // A successful command causes no look for other holders.
    port.AfterCommand(0x10, true, now);
    EXPECT_EQ(port.SharedWith(), "") << "no look while commands succeed";

    // Failures spaced kLookAgainMs apart make CComm ask the channel for holders and list each PID
    // with its name.
    for (int i = 0; i < 3; ++i)
        port.AfterCommand(0x10, false, now += thermodesk::SharedPortWatch::kLookAgainMs);
    const std::string shared =
        "COM-порт /dev/ttyUSB0 открыт и другими программами: PID 4321 (cat), PID 4400 (minicom)";
    EXPECT_EQ(port.Diagnosis(), shared);

    script.holders = {};
    // Once the holders are gone, a later command logs one line saying the port is no longer
    // shared, and Diagnosis clears.
    port.AfterCommand(0x10, true, now += thermodesk::SharedPortWatch::kLookAgainMs);
    EXPECT_EQ(port.Diagnosis(), "");
    const std::vector<std::string> said = {shared,
                                           "COM-порт /dev/ttyUSB0 больше не открыт другими программами."};
    EXPECT_EQ(console, said);
    EXPECT_EQ(LogMessages(), said);
}

// ReopenPort is never called, so failing commands do not query holders; the open failure is the
// reason given instead.
TEST_F(CCommTest, AClosedPortLooksForNobody) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.holders = {{4321, "picocom"}};
    thermodesk::CComm port(std::move(channel), log);
    port.AfterCommand(0x10, false, 1000);
    port.AfterCommand(0x10, false, 1000 + thermodesk::SharedPortWatch::kLookAgainMs);
    EXPECT_EQ(port.SharedWith(), "") << "its open failure says why";
}

TEST_F(CCommTest, ALineSilentForWholeCyclesIsSaidOnceWithWhatToCheckAndShownUntilItAnswers) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.SetDeviceName("/dev/ttyUSB0");
    script.SetBaudRate(19200);
    thermodesk::CComm port(std::move(channel), log);
    ASSERT_TRUE(port.ReopenPort());
    std::uint32_t now = 0;
    // RoutineQueued ends a polling cycle. Three cycles pass in which every command fails, 600 ms
    // apart.
    port.RoutineQueued(now);
    for (int cycle = 0; cycle < 3; ++cycle) {
        port.AfterCommand(0x01, false, now);
        port.AfterCommand(0x02, false, now += 600);
        port.RoutineQueued(now);
    }
    // The silent-line text is built from the channel's device name and the 19200 baud set above.
    const std::string silent = thermodesk::LineSilentText("/dev/ttyUSB0", 19200);
    EXPECT_EQ(port.LineHint(), silent);
    EXPECT_EQ(port.Diagnosis(), silent);

    // One cycle with answers clears the hint and logs a single "answering again" line.
    port.AfterCommand(0x01, true, now);
    port.AfterCommand(0x02, true, now += 600);
    port.RoutineQueued(now);
    EXPECT_EQ(port.Diagnosis(), "");
    const std::vector<std::string> said = {silent, "COM-порт /dev/ttyUSB0: регуляторы снова отвечают."};
    EXPECT_EQ(console, said);
    EXPECT_EQ(LogMessages(), said);
}

// While the port cannot be opened, failed commands set no line hint; the console holds only the
// port problem.
TEST_F(CCommTest, CommandsOnAPortThatCannotBeUsedLeaveTheLineToItsOwnReason) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.SetDeviceName("/dev/ttyUSB0");
    script.openFails = true;
    thermodesk::CComm port(std::move(channel), log);
    EXPECT_FALSE(port.ReopenPort());
    for (std::uint32_t now = 0; now < 3000; now += 600) {
        port.AfterCommand(0x01, false, now);
        port.RoutineQueued(now);
    }
    EXPECT_EQ(port.LineHint(), "");
    EXPECT_EQ(console, std::vector<std::string>{port.PortProblem()});
}

TEST_F(CCommTest, RepliesThatKeepComingLateAreSaidOnceAndShownWhileTheyLast) {
    auto channel = std::make_unique<ScriptedChannel>();
    auto& script = *channel;
    script.SetDeviceName("/dev/ttyUSB0");
    thermodesk::CComm port(std::move(channel), log);
    ASSERT_TRUE(port.ReopenPort());
    const auto exchanges = [&port](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) EXPECT_FALSE(Exchange(port));
    };
    // Time-outs with nothing waiting afterwards come from a silent controller, not a late one.
    exchanges(thermodesk::LateReplyWatch::kReadsWatched);  // a silent controller leaves nothing behind
    EXPECT_FALSE(port.RepliesLate());

    // Now each time-out leaves 7 bytes waiting before the next request, which counts as a late
    // reply.
    script.lateBytes = 7;
    exchanges(10);
    EXPECT_TRUE(port.RepliesLate());
    EXPECT_EQ(port.Diagnosis(), thermodesk::kLateRepliesText);

    script.lateBytes = 0;
    // kReadsWatched + 1 clean exchanges clear the late state.
    exchanges(thermodesk::LateReplyWatch::kReadsWatched + 1);
    EXPECT_FALSE(port.RepliesLate());
    EXPECT_EQ(port.Diagnosis(), "");

    script.lateBytes = 7;
    exchanges(10);
    EXPECT_TRUE(port.RepliesLate());
    // Only one console line across both late periods, and nothing filed: late replies are never
    // written to the error log.
    EXPECT_EQ(console,
              std::vector<std::string>{"COM-порт /dev/ttyUSB0: ответы опаздывают: увеличьте ByteTime"});
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
}

TEST_F(CCommTest, DtrAndRtsReachTheChannelAfterEachOpenAndAtOnceWhenChangedWhileOpen) {
    using Calls = std::vector<std::string>;
    // All four DTR/RTS combinations. Levels set while closed are kept and applied right after the
    // next open, DTR before RTS; while open they are applied at once.
    for (const bool dtr : {false, true}) {
        for (const bool rts : {false, true}) {
            SCOPED_TRACE(testing::Message() << "DTR " << dtr << ", RTS " << rts);
            auto channel = std::make_unique<ScriptedChannel>();
            auto& line = *channel;
            thermodesk::CComm port(std::move(channel), log);
            port.SetDtr(dtr);
            port.SetRts(rts);
            EXPECT_EQ(port.DtrState(), dtr);
            EXPECT_EQ(port.RtsState(), rts);
            EXPECT_EQ(line.calls, Calls{}) << "a closed port takes the levels at its next open";

            ASSERT_TRUE(port.OpenPort().Ok());
            EXPECT_EQ(line.calls, (Calls{"open", Level("DTR", dtr), Level("RTS", rts)}));

            line.calls.clear();
            port.SetDtr(!dtr);
            EXPECT_EQ(line.calls, Calls{Level("DTR", !dtr)});
            port.SetRts(!rts);
            EXPECT_EQ(line.calls, (Calls{Level("DTR", !dtr), Level("RTS", !rts)}));

            line.calls.clear();
            ASSERT_TRUE(port.ReopenPort());
            EXPECT_EQ(line.calls, (Calls{"open", Level("DTR", !dtr), Level("RTS", !rts)}))
                << "a reopened port gets the levels again";
        }
    }
}

// The far end of the line goes away and comes back at the same path, as a pulled cable does.
TEST_F(CCommTest, PseudoTerminalThatVanishesIsReopenedAtTheSamePath) {
    auto first = std::make_unique<testing_support::PtyPair>();
    const auto link = dir / "ttyPLANT";
    // A symlink keeps one path while the pseudo-terminal behind it is swapped out.
    std::filesystem::create_symlink(first->SlavePath(), link);
    auto channel = std::make_unique<serial::PosixSerialChannel>();
    channel->SetDeviceName(link.string());
    // A 200 ms read time-out keeps the failing exchanges short.
    channel->SetReadTimeout(200ms);
    thermodesk::CComm port(std::move(channel), log);
    ASSERT_TRUE(port.ReopenPort());

    // Closing the master end makes transfers on the slave side fail, as with a pulled cable.
    first->CloseMaster();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Exchange(port));
    EXPECT_FALSE(port.LinkAlive());

    const auto start = std::chrono::steady_clock::now();
    // The symlink still points at the dead slave, so the reopen fails and the pause after it takes
    // close to 2 s.
    port.RecoverPort([] {}, {});
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              1900ms);  // the reopen failed: about 2 s until the next try

    testing_support::PtyPair second;
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.SlavePath(), link);
    port.RecoverPort([] {}, {});
    // Plays the controller: it reads up to 5 request bytes within 1000 ms, then writes a reply
    // frame.
    std::thread controller([&] {
        second.Read(5, 1000);
        second.Write(frame::BuildFrame(0x90, Bytes{0x00, 0x01, 0x23}));
    });
    EXPECT_TRUE(Exchange(port));
    controller.join();
    EXPECT_TRUE(port.LinkAlive());
    const auto lines = LogMessages();
    ASSERT_EQ(lines.size(), 4u);
    // Which direction fails first on the dead pty can vary, so either fault line is accepted.
    EXPECT_TRUE(lines[0] == thermodesk::kWriteFaultMessage || lines[0] == thermodesk::kReadFaultMessage);
    EXPECT_EQ(lines[1].rfind("COM-порт " + link.string() + ": ", 0), 0u)
        << "why it did not open: " << lines[1];
    EXPECT_EQ(lines[2], "COM-порт " + link.string() + " открыт.");
    EXPECT_TRUE(lines[3] == thermodesk::kWriteRestoredMessage ||
                lines[3] == thermodesk::kReadRestoredMessage);
}

}  // namespace
