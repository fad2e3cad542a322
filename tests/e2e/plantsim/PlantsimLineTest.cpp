// Whole-program tests: plantsim on a real pseudo-terminal, talked to by a minimal client made of the
// frame operations and the POSIX serial channel every program of the suite uses.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "common/frame/FrameExchange.h"
#include "common/frame/LinkFrame.h"
#include "common/frame/PosixSerialChannel.h"
#include "tests/e2e/plantsim/PlantsimProcess.h"
#include "tests/support/TestSupport.h"

namespace plantsim::e2e {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The client side of the line, as LineProbe uses it (no pause, faults handed back).
class LineClient {
  public:
    // Only configures the channel. The device is opened by Open, which can be called again after a
    // failed attempt, as the unplug test does.
    explicit LineClient(const std::filesystem::path& link, std::chrono::milliseconds readTimeout = 300ms,
                        std::uint32_t rate = 19200) {
        channel_.SetDeviceName(link.string());
        channel_.SetBaudRate(rate);
        channel_.SetReadTimeout(readTimeout);
    }

    bool Open() { return channel_.Open().Ok(); }

    // Sends `payload` to `address` and waits for a reply of n payload bytes.
    frame::ExchangeResult Exchange(std::uint8_t address, const Bytes& payload, std::size_t n,
                                   Bytes* reply = nullptr) {
        // One buffer serves both directions. It starts as the request and is sized for the larger
        // of request and reply plus the frame overhead, so SendFrame can frame the payload in
        // place and ReceiveFrame can fill it with the reply. For a 1-byte request with a 3-byte
        // reply that is 3 + kOverhead bytes.
        Bytes buffer = payload;
        buffer.resize(std::max(payload.size(), n) + frame::kOverhead);
        auto result = frame::SendFrame(channel_, address, buffer, payload.size(), {});
        // ReceiveFrame runs only if sending succeeded, and the result of whichever step stopped is
        // returned.
        if (result) result = frame::ReceiveFrame(channel_, address, n, buffer, {});
        // The caller's reply is set only on success and gets the first n bytes of the buffer.
        if (result && reply) reply->assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        return result;
    }

    // Sends raw bytes and collects whatever comes back within `wait`.
    Bytes Raw(const Bytes& bytes, std::size_t expected, std::chrono::milliseconds wait) {
        // Stale bytes, such as stray replies to earlier noise, are dropped first, so what Collect
        // returns answers these bytes alone.
        channel_.PurgeInput();
        channel_.Write(bytes);
        return Collect(expected, wait);
    }

    Bytes Collect(std::size_t expected, std::chrono::milliseconds wait) {
        // One read of up to `expected` bytes within `wait`. The result is cut to what arrived, so
        // an empty vector means silence.
        Bytes got(expected);
        channel_.SetReadTimeout(wait);
        const auto read = channel_.Read(got);
        channel_.SetReadTimeout(300ms);
        got.resize(read.count);
        return got;
    }

  private:
    serial::PosixSerialChannel channel_;
};

class PlantsimLineTest : public ::testing::Test {
  protected:
    std::unique_ptr<PlantsimProcess> Start(std::vector<std::string> arguments) {
        // --link and --status-interval 0 go first. With no periodic status, the only stdout is the
        // ready line and command answers, so nothing fills the pipe between reads.
        arguments.insert(arguments.begin(), {"--link", link.string(), "--status-interval", "0"});
        auto process = std::make_unique<PlantsimProcess>(arguments);
        // EXPECT rather than ASSERT because this helper returns a value. On a mismatch plantsim's
        // stderr is printed with the failure.
        EXPECT_EQ(process->WaitForLine("ready", 10s), "ready " + link.string()) << process->Stderr();
        return process;
    }

    testing_support::TempDir dir;
    // Each test has its own temporary folder, so link paths never collide between tests.
    std::filesystem::path link = dir / "line";
};

TEST_F(PlantsimLineTest, DirectControllerAnswersEveryCommand) {
    auto plantsim = Start({"--controller", "0x10:temp=484", "--program", "0x10:3:400/0/10+600/5/60"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    Bytes reply;
    // Identify takes one request byte and returns three. The same reply is the reference for the
    // wrongtype and wrongversion faults further down.
    ASSERT_TRUE(client.Exchange(0x10, {0x00}, 3, &reply));
    EXPECT_EQ(reply, (Bytes{0x00, 0x01, 0x23}));
    ASSERT_TRUE(client.Exchange(0x10, {0x40, 0x03, 0x02}, 9, &reply));
    EXPECT_EQ(reply,
              (Bytes{0x40, 0x03, 0x02, 0x58, 0x02, 0x05, 0x00, 0x58, 0x02}));  // 600 °C, 5 min, 60.0 °C/min
    // The 0x50 write carries six data bytes after the same two bytes the 0x40 read below uses.
    // That read returns exactly those six bytes, so the write was stored.
    ASSERT_TRUE(client.Exchange(0x10, {0x50, 0x01, 0x01, 0x20, 0x03, 0x0A, 0x00, 0x7B, 0x00}, 3, &reply));
    EXPECT_EQ(reply, (Bytes{0x50, 0x01, 0x01}));
    ASSERT_TRUE(client.Exchange(0x10, {0x40, 0x01, 0x01}, 9, &reply));
    EXPECT_EQ(reply, (Bytes{0x40, 0x01, 0x01, 0x20, 0x03, 0x0A, 0x00, 0x7B, 0x00}));
    // After 0x30 with 0x03 0x02, the status reply carries those two bytes at indices 6 and 7 and
    // 0x20 at index 8. Index 8 goes back to 0x00 after the one-byte 0x20 request.
    ASSERT_TRUE(client.Exchange(0x10, {0x30, 0x03, 0x02}, 3, &reply));
    ASSERT_TRUE(client.Exchange(0x10, {0x10}, 10, &reply));
    EXPECT_EQ(reply[6], 3);
    EXPECT_EQ(reply[7], 2);
    EXPECT_EQ(reply[8], 0x20);
    // The temperature word is little-endian at indices 1 and 2 and scaled by 16. The controller
    // started at 484, so the word is at least 484 × 16 = 7744.
    EXPECT_GE(reply[1] | (reply[2] << 8), 484 * 16);
    ASSERT_TRUE(client.Exchange(0x10, {0x20}, 1, &reply));
    ASSERT_TRUE(client.Exchange(0x10, {0x10}, 10, &reply));
    EXPECT_EQ(reply[8], 0x00);
}

TEST_F(PlantsimLineTest, RegisterControllerAnswersRegisterAccess) {
    auto plantsim = Start({"--protocol", "register", "--controller", "0x21:zones=2,sections=1,temp=-9",
                           "--program", "0x21.2:5:850/30/12.5"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    Bytes reply;
    ASSERT_TRUE(client.Exchange(0x21, {0x00}, 3, &reply));
    EXPECT_EQ(reply, (Bytes{0x00, 0x10, 0x20}));
    ASSERT_TRUE(client.Exchange(0x21, {0x10, 0x81}, 6, &reply));
    EXPECT_EQ(reply, (Bytes{0x10, 0x81, 0x70, 0xFF, 0x00, 0x00}));  // -9.0 °C as a raw word
    // Each register write is answered with its first two bytes, the command and the register,
    // echoed back.
    for (const Bytes& write :
         {Bytes{0x20, 0x11, 0x02, 0x00}, Bytes{0x20, 0x52, 0x05, 0x00}, Bytes{0x20, 0x53, 0x01, 0x00}}) {
        ASSERT_TRUE(client.Exchange(0x21, write, 2, &reply));
        EXPECT_EQ(reply, Bytes(write.begin(), write.begin() + 2));
    }
    ASSERT_TRUE(client.Exchange(0x21, {0x10, 0x56}, 6, &reply));
    EXPECT_EQ(reply, (Bytes{0x10, 0x56, 0x00, 0x80, 0x54, 0x44}));  // 850.0f
    // A 34-byte read returns the two echoed request bytes followed by 32 bytes of text starting at
    // index 2.
    ASSERT_TRUE(client.Exchange(0x21, {0x10, 0x1E}, 34, &reply));
    EXPECT_EQ(reply[2], 0xCE);  // "О" of "Ожидание" in CP1251
    for (const Bytes& write :
         {Bytes{0x20, 0x22, 0x05, 0x00}, Bytes{0x20, 0x23, 0x01, 0x00}, Bytes{0x20, 0x1C, 0x01, 0x00}}) {
        ASSERT_TRUE(client.Exchange(0x21, write, 2, &reply));
    }
    // Register 0x1C reads back the value written to it last, 0x01 0x00.
    ASSERT_TRUE(client.Exchange(0x21, {0x10, 0x1C}, 4, &reply));
    EXPECT_EQ(reply, (Bytes{0x10, 0x1C, 0x01, 0x00}));
}

TEST_F(PlantsimLineTest, UnknownAddressesAndMalformedRequestsGetSilence) {
    auto plantsim = Start({"--controller", "0x10", "--controller", "0x12"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    // Nothing is configured at 0x11, so the exchange gets no answer and reports Rejected.
    EXPECT_EQ(client.Exchange(0x11, {0x00}, 3).status, frame::ExchangeStatus::Rejected);
    EXPECT_TRUE(client.Raw({0x10, 0x01, 0x00, 0xF1, 0xFF}, 7, 200ms).empty());  // wrong CRC
    // A frame with a 255-byte payload is also left unanswered.
    EXPECT_TRUE(client.Raw(frame::BuildFrame(0x10, Bytes(255, 0x10)), 7, 200ms).empty());
    // Both configured controllers still answer after the bad frames, so the silence came from the
    // requests and not from a stalled line.
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
    EXPECT_TRUE(client.Exchange(0x12, {0x00}, 3));
}

TEST_F(PlantsimLineTest, NoiseOnTheLineDoesNotHideTheNextRequest) {
    auto plantsim = Start({"--controller", "0x10"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    // A truncated frame left hanging is dropped once the line has been idle.
    EXPECT_TRUE(client.Raw({0x10, 0x05, 0x40}, 1, 250ms).empty());
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
    // Noise right before a request.
    Bytes noisy{0xFF, 0x03, 0x77};
    const Bytes request = frame::BuildFrame(0x10, Bytes{0x00});
    noisy.insert(noisy.end(), request.begin(), request.end());
    // A correct reply to the framed request shows that the three noise bytes in front of it were
    // skipped.
    const Bytes reply = client.Raw(noisy, 7, 300ms);
    EXPECT_EQ(frame::CheckFrame(reply, 0x90, 3), frame::FrameCheck::Ok);
}

TEST_F(PlantsimLineTest, RandomBytesOnTheLineNeverStopIt) {
    auto plantsim = Start({"--controller", "0x01", "--controller", "0x10"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    // A fixed seed makes the 64 chunks of 1024 noise bytes the same on every run, so a failure can
    // be repeated.
    std::mt19937 random(7);
    for (int chunk = 0; chunk < 64; ++chunk) {
        Bytes noise(1024);
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        // A 1 ms wait keeps the noise flowing, and the purge in Raw keeps stray replies from
        // piling up.
        client.Raw(noise, 4096, 1ms);  // whatever stray replies the noise provokes are read away
    }
    // A last 300 ms read drains replies still on the way before the real request.
    client.Collect(4096, 300ms);
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
    // WaitExit with no time returns nullopt only while plantsim is still running, so a crash under
    // the noise fails here.
    EXPECT_FALSE(plantsim->WaitExit(0ms));
}

struct FaultCase {
    const char* fault;
    frame::FrameCheck check;  // what the client's checks make of the identify reply
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << c.fault;
}

// Runs FaultShapesTheReplyAndNoneRestoresIt once for each FaultCase below, named by its fault
// string.
class PlantsimFaultTest : public PlantsimLineTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PlantsimFaultTest, FaultShapesTheReplyAndNoneRestoresIt) {
    // Late replies come after the test has ended, so they cannot land in a later exchange of it.
    auto plantsim = Start({"--controller", "0x10", "--controller", "0x11", "--late-ms", "30000"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    // The same fault is set on controller 0x10 alone and then on the whole line. Each time, "none"
    // must bring normal replies back.
    for (const std::string target : {"0x10", "line"}) {
        ASSERT_EQ(plantsim->Command("fault " + target + " " + GetParam().fault), "ok");
        // A raw read of up to 7 bytes within 300 ms, so a reply that is missing, late or the wrong
        // size reaches CheckFrame as it is.
        const Bytes reply = client.Raw(frame::BuildFrame(0x10, Bytes{0x00}), 7, 300ms);
        EXPECT_EQ(frame::CheckFrame(reply, 0x90, 3), GetParam().check) << target;
        ASSERT_EQ(plantsim->Command("fault " + target + " none"), "ok");
        EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3)) << target;
    }
}

// silent and late both leave the 300 ms read empty, and echo returns the 5-byte request instead of
// a 7-byte reply. All three are judged WrongCount.
INSTANTIATE_TEST_SUITE_P(Faults, PlantsimFaultTest,
                         ::testing::Values(FaultCase{"silent", frame::FrameCheck::WrongCount},
                                           FaultCase{"late", frame::FrameCheck::WrongCount},
                                           FaultCase{"badcrc", frame::FrameCheck::WrongChecksum},
                                           FaultCase{"badlength", frame::FrameCheck::WrongLength},
                                           FaultCase{"echo", frame::FrameCheck::WrongCount}),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST_F(PlantsimLineTest, EchoSendsTheRequestBack) {
    auto plantsim = Start({"--controller", "0x10:fault=echo"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    const Bytes request = frame::BuildFrame(0x10, Bytes{0x40, 0x01, 0x02});
    // The echo fault sends the request frame back byte for byte, so exactly as many bytes as the
    // request are read and compared.
    EXPECT_EQ(client.Raw(request, request.size(), 300ms), request);
}

TEST_F(PlantsimLineTest, LateReplyArrivesAfterTheReadTimeOut) {
    auto plantsim = Start({"--controller", "0x10:fault=late", "--late-ms", "600"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    // The 600 ms delay outlasts the 300 ms read, which stays empty. The reply then arrives within
    // the following 3 s collect.
    EXPECT_TRUE(client.Raw(frame::BuildFrame(0x10, Bytes{0x00}), 7, 300ms).empty());
    EXPECT_EQ(frame::CheckFrame(client.Collect(7, 3s), 0x90, 3), frame::FrameCheck::Ok);
}

TEST_F(PlantsimLineTest, EveryNthAndWrongIdentityFaults) {
    auto plantsim = Start({"--controller", "0x10:fault=every:2", "--controller", "0x11:fault=wrongtype",
                           "--controller", "0x12:fault=wrongversion"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    std::string pattern;
    // Six identify requests, one character each. With every:2 the first request goes unanswered
    // and every second one is answered, giving "-A-A-A".
    for (int i = 0; i < 6; ++i) pattern += client.Exchange(0x10, {0x00}, 3) ? 'A' : '-';
    EXPECT_EQ(pattern, "-A-A-A");
    Bytes reply;
    // Against the 0x00 0x01 0x23 identify reply of the first test, wrongtype changes the second
    // byte to 0x02 and wrongversion changes the third to 0x24.
    ASSERT_TRUE(client.Exchange(0x11, {0x00}, 3, &reply));
    EXPECT_EQ(reply, (Bytes{0x00, 0x02, 0x23}));
    ASSERT_TRUE(client.Exchange(0x12, {0x00}, 3, &reply));
    EXPECT_EQ(reply, (Bytes{0x00, 0x01, 0x24}));
}

TEST_F(PlantsimLineTest, ErrorCodeFromTheConsoleStopsTheProgram) {
    auto plantsim = Start({"--controller", "0x10:start=1/1", "--program", "0x10:1:900/10/1"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    Bytes reply;
    ASSERT_TRUE(client.Exchange(0x10, {0x10}, 10, &reply));
    // The first status read already shows 0x20 at index 8, before the console acts.
    EXPECT_EQ(reply[8], 0x20);
    // After console error 2 on 0x10, index 8 falls to 0x00 and index 9 reports 2.
    ASSERT_EQ(plantsim->Command("error 0x10 2"), "ok");
    ASSERT_TRUE(client.Exchange(0x10, {0x10}, 10, &reply));
    EXPECT_EQ(reply[8], 0x00);
    EXPECT_EQ(reply[9], 2);
}

TEST_F(PlantsimLineTest, CablePulledThenBackAtTheSamePath) {
    auto plantsim = Start({"--controller", "0x10"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Exchange(0x10, {0x00}, 3));
    // After unplug the symlink is gone. An exchange on the already open channel fails with
    // PortFault, and the path cannot be opened until plantsim announces ready again on it.
    ASSERT_EQ(plantsim->Command("unplug 1"), "ok");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_EQ(client.Exchange(0x10, {0x00}, 3).status, frame::ExchangeStatus::PortFault);
    EXPECT_FALSE(client.Open());
    ASSERT_EQ(plantsim->WaitForLine("ready", 10s), "ready " + link.string());
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
}

TEST_F(PlantsimLineTest, StatusCommandAndPeriodicStatusLines) {
    // Started without Start because this test wants periodic status every 0.2 s. The status line
    // checked is the first one printed after ready.
    auto plantsim = std::make_unique<PlantsimProcess>(std::vector<std::string>{
        "--link", link.string(), "--controller", "0x10:temp=100", "--status-interval", "0.2"});
    ASSERT_TRUE(plantsim->WaitForLine("ready", 10s));
    EXPECT_EQ(plantsim->WaitForLine("status", 5s),
              "status 0x10.1 temp=100.0 program=1 step=1 phase=waiting error=0 requests=0 replies=0");
    EXPECT_EQ(plantsim->Command("status"), "ok");
    // Command returns the answer line whatever it says, so the error text for an unknown command
    // is compared whole.
    EXPECT_EQ(plantsim->Command("bogus"), "error: unknown command 'bogus'");
}

TEST_F(PlantsimLineTest, AcceleratedProgramFinishesInWallTimeDividedBySpeed) {
    // 20 -> 30 °C at 10 °C/min and no hold: one furnace minute, a tenth of a second at 600x.
    auto plantsim =
        Start({"--controller", "0x10:start=1/1", "--program", "0x10:1:30/0/10", "--speed", "600"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    // Polled until the zone waits again: how long that takes is the machine's business, where it
    // ends is the program's.
    Bytes reply;
    // The 10 s deadline bounds the polling. The EXPECT after the loop shows whether the zone
    // reached waiting in time.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        ASSERT_TRUE(client.Exchange(0x10, {0x10}, 10, &reply));
    } while (reply[8] != 0x00 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(reply[8], 0x00);
    // The program's target of 30 reads back as 30 × 16 = 480 in the temperature word.
    EXPECT_EQ(reply[1] | (reply[2] << 8), 30 * 16);
}

TEST_F(PlantsimLineTest, BaudEmulationDelaysTheReplyByItsLineTime) {
    // 12 bytes at 1200 bit/s take 100 ms on the wire.
    auto plantsim = Start({"--controller", "0x10", "--baud", "1200", "--turnaround-ms", "0"});
    LineClient client(link, 300ms, 1200);
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.Raw(frame::BuildFrame(0x10, Bytes{0x00}), 7, 50ms).empty());
    EXPECT_EQ(client.Collect(7, 2s).size(), 7u);
}

// Controllers set to 19200 bit/s hear a client at any other rate as noise, as on a real line.
TEST_F(PlantsimLineTest, AClientAtAWrongRateGetsNoAnswer) {
    auto plantsim = Start({"--controller", "0x10", "--baud", "19200"});
    for (const std::uint32_t rate : {9600U, 38400U}) {
        LineClient client(link, 300ms, rate);
        ASSERT_TRUE(client.Open());
        EXPECT_FALSE(client.Exchange(0x10, {0x00}, 3)) << rate;
    }
    // The same controller answers at its own rate, so the silence above came from the rate alone.
    LineClient client(link, 300ms, 19200);
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
}

TEST_F(PlantsimLineTest, StdinAtEndOfFileIsIgnored) {
    auto plantsim = Start({"--controller", "0x10"});
    // With stdin at end of file, plantsim keeps answering the line and is still running 200 ms
    // later.
    plantsim->CloseStdin();
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
    EXPECT_FALSE(plantsim->WaitExit(200ms));
}

struct Ending {
    const char* name;
    int signal;  // 0: the quit command
};

std::ostream& operator<<(std::ostream& out, const Ending& e) {
    return out << e.name;
}

class PlantsimEndingTest : public PlantsimLineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(PlantsimEndingTest, EndsCleanlyAndRemovesTheLink) {
    auto plantsim = Start({"--controller", "0x10"});
    // The link is a symlink while plantsim runs. Each ending must exit with code 0 and remove it.
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    if (GetParam().signal != 0) {
        plantsim->Signal(GetParam().signal);
    } else {
        EXPECT_EQ(plantsim->Command("quit"), "ok");
    }
    EXPECT_EQ(plantsim->WaitExit(10s), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

INSTANTIATE_TEST_SUITE_P(Endings, PlantsimEndingTest,
                         ::testing::Values(Ending{"sigterm", SIGTERM}, Ending{"sigint", SIGINT},
                                           Ending{"quit", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlantsimLineTest, AnExistingSymlinkIsReplaced) {
    // A dangling symlink already sits at the link path. plantsim must replace it and answer
    // through the new link.
    std::filesystem::create_symlink("/nonexistent", link);
    auto plantsim = Start({"--controller", "0x10"});
    LineClient client(link);
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.Exchange(0x10, {0x00}, 3));
}

TEST_F(PlantsimLineTest, BadArgumentsExitWithTwoAndAMessage) {
    // The regular file is passed as --link in one case. Its contents are checked after the loop,
    // so plantsim must refuse it without writing to it.
    testing_support::WriteFileBytes(dir / "file", "not a link");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--link", (dir / "x").string(), "--protocol", "modbus"},
        {"--link", (dir / "x").string(), "--controller", "0x80"},
        {"--link", (dir / "x").string(), "--controller", "0x10:zones=2"},
        {"--link", (dir / "x").string(), "--program", "0x10:1:100/1"},
        {"--link", (dir / "x").string(), "--speed", "0"},
        {"--link", (dir / "file").string()},
        {"--link", (dir / "x").string(), "--bogus"},
    };
    for (const auto& arguments : cases) {
        PlantsimProcess plantsim(arguments);
        // Each case starts plantsim directly because no ready line is expected. Each must exit
        // with 2 and leave a message on stderr.
        EXPECT_EQ(plantsim.WaitExit(10s), 2) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(plantsim.Stderr().empty()) << ::testing::PrintToString(arguments);
    }
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "file"), "not a link");
}

}  // namespace
}  // namespace plantsim::e2e
