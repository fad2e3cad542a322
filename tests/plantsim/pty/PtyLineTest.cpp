/*
 * Checks how a PtyLine serves a Plant through a pseudo-terminal reached by a symbolic link, using
 * a real serial client on that link. The clock is never read by the line: the test passes the time
 * to OnReadable when bytes arrive and to OnTime when NextDeadline says something is due. That lets
 * the tests check baud-rate line time, late and held-back replies, dropping of unfinished frames,
 * and unplugging and replugging of the link exactly.
 */
#include "plantsim/pty/PtyLine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/frame/LinkFrame.h"
#include "common/frame/PosixSerialChannel.h"
#include "tests/support/TestSupport.h"

namespace plantsim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The line's timing logic driven by hand: time is whatever the test says it is.
class PtyLineTest : public ::testing::Test {
  protected:
    PtyLineTest() { plant.AddDirectController(0x10); }

    // The line must create the link before the client can open it by name. A zero read timeout
    // keeps client reads from blocking.
    void Open(PtyLine& line) {
        line.Connect();
        client.SetDeviceName(link.string());
        client.SetReadTimeout(0ms);
        ASSERT_TRUE(client.Open().Ok());
    }

    // Writes a request and lets the line read it at `now` (after waiting until the bytes are there).
    void Deliver(PtyLine& line, const Bytes& bytes, PtyLine::Clock::time_point now) {
        ASSERT_TRUE(client.Write(bytes).Ok());
        pollfd watch{line.Fd(), POLLIN, 0};
        // Waits up to 5 s for the bytes to reach the line, so that OnReadable finds them.
        ASSERT_EQ(::poll(&watch, 1, 5000), 1);
        line.OnReadable(now);
    }

    // Waits up to 50 ms for a reply and reads up to 64 bytes, so 0 means nothing was sent in that
    // time. An identify reply is 7 bytes.
    std::size_t Pending() {
        Bytes buffer(64);
        client.SetReadTimeout(50ms);
        const auto read = client.Read(buffer);
        client.SetReadTimeout(0ms);
        return read.count;
    }

    testing_support::TempDir dir;
    // dir is declared first, so the temporary folder exists before the link path is built from it.
    std::filesystem::path link = dir / "line";
    Plant plant{LineProtocol::Direct};
    serial::PosixSerialChannel client;
    const PtyLine::Clock::time_point t0 = PtyLine::Clock::now();
    const Bytes identify = frame::BuildFrame(0x10, Bytes{0x00});
};

// Returns the message of the failed construction, or an empty string if it succeeded; the terminal
// is destroyed as soon as the try block ends.
std::string ErrorOf(const std::filesystem::path& link) {
    try {
        PseudoTerminal terminal(link);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST_F(PtyLineTest, ALinkServedByAnotherSimulatorIsRefusedAStaleOneTaken) {
    {
        PtyLine first(plant, link, {});
        first.Connect();
        PtyLine second(plant, dir / "sub" / ".." / "line", {});
        try {
            second.Connect();
            ADD_FAILURE() << "a second simulator took the link over";
        } catch (const std::runtime_error& error) {
            // The path with ".." still names the same link and is refused, and the message shows
            // the path as given.
            EXPECT_EQ(std::string(error.what()),
                      (dir / "sub" / ".." / "line").string() + " is in use by another plantsim");
        }
        EXPECT_TRUE(std::filesystem::exists(link)) << "the first keeps its line";
        first.Unplug(t0 + 1h);
        // Unplugging keeps the link claimed, so a second line is still refused while the cable is
        // out.
        EXPECT_THROW(second.Connect(), std::runtime_error) << "a pulled cable still holds the link";
        PtyLine other(plant, dir / "other", {});
        EXPECT_NO_THROW(other.Connect());
    }
    // A link to a missing target counts as stale, so the next line replaces it.
    std::filesystem::create_symlink(dir / "gone", link);  // left behind by a killed simulator
    PtyLine next(plant, link, {});
    next.Connect();
    EXPECT_NE(std::filesystem::read_symlink(link), dir / "gone");
}

TEST_F(PtyLineTest, AClientMayLockThePortForItself) {
    PtyLine line(plant, link, {});
    line.Connect();
    // Whether a second client is refused is the clients' affair; the simulator holds no lock of theirs.
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The simulator keeps no flock on the port, so a client gets an exclusive one at once.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

TEST_F(PtyLineTest, ErrorsNameTheLinkGiven) {
    const auto missingFolder = dir / "no-such-folder" / "line";
    EXPECT_EQ(ErrorOf(missingFolder), missingFolder.string() + ": No such file or directory");
}

TEST_F(PtyLineTest, TheLinkPointsAtTheSlaveAndGoesWithTheLine) {
    {
        PseudoTerminal terminal(link);
        EXPECT_EQ(std::filesystem::read_symlink(link), terminal.SlavePath());
    }
    // The link is removed when the terminal is destroyed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST_F(PtyLineTest, WithoutEmulationTheReplyLeavesAtOnce) {
    PtyLine line(plant, link, {});
    Open(line);
    Deliver(line, identify, t0);
    EXPECT_FALSE(line.NextDeadline());
    EXPECT_EQ(Pending(), 7u);
}

TEST_F(PtyLineTest, EmulatedBaudHoldsTheReplyForItsLineTime) {
    // Identify: 5 + 7 bytes, 120 bits at 1200 bit/s = 100 ms, plus 2 ms turnaround.
    PtyLine line(plant, link, {1200, 2ms, 1000ms});
    Open(line);
    Deliver(line, identify, t0);
    ASSERT_TRUE(line.NextDeadline());
    // Identify is 5 request bytes plus 7 reply bytes, 120 bits at 1200 bit/s, which takes 100 ms,
    // plus the 2 ms turnaround.
    EXPECT_EQ(*line.NextDeadline() - t0, 102ms);
    // One millisecond early, nothing is sent.
    line.OnTime(t0 + 101ms);
    EXPECT_EQ(Pending(), 0u);
    line.OnTime(t0 + 102ms);
    EXPECT_EQ(Pending(), 7u);
}

TEST_F(PtyLineTest, AClientAtAnotherRateIsNotAnswered) {
    PtyLine line(plant, link, {19200, 0ms, 1000ms});
    client.SetBaudRate(9600);
    Open(line);
    Deliver(line, identify, t0);
    // A request sent at 9600 bit/s arrives at 19200 as noise, so nothing is answered; OnTime at 1
    // s clears what is pending.
    line.OnTime(t0 + 1s);  // anything due, and the noise dropped
    EXPECT_FALSE(line.NextDeadline());
    EXPECT_EQ(Pending(), 0u);
    // The same client at the controllers' rate is answered.
    client.Close();
    client.SetBaudRate(19200);
    ASSERT_TRUE(client.Open().Ok());
    Deliver(line, identify, t0 + 2s);
    ASSERT_TRUE(line.NextDeadline());
    line.OnTime(*line.NextDeadline());
    EXPECT_EQ(Pending(), 7u);
}

TEST_F(PtyLineTest, ALateReplyWaitsTheLateDelay) {
    plant.SetFault(0x10, {FaultKind::Late});
    // With a rate of 0 there is no line time, so the delay is the late delay alone.
    PtyLine line(plant, link, {0, 0ms, 700ms});
    Open(line);
    Deliver(line, identify, t0);
    EXPECT_EQ(*line.NextDeadline() - t0, 700ms);
    line.OnTime(t0 + 700ms);
    EXPECT_EQ(Pending(), 7u);
}

TEST_F(PtyLineTest, ABehindReplyLeavesWhenTheNextRequestComesAheadOfThatRequestsOwn) {
    plant.SetFault(0x10, {FaultKind::Behind});
    PtyLine line(plant, link, {1200, 2ms, 700ms});
    Open(line);
    Deliver(line, identify, t0);
    // A held-back reply gets no deadline and leaves only when the next request arrives.
    EXPECT_FALSE(line.NextDeadline()) << "held until the next request, however long";
    Deliver(line, frame::BuildFrame(0x10, Bytes{0x10}), t0 + 5s);
    Bytes buffer(7);
    client.SetReadTimeout(1000ms);
    ASSERT_TRUE(client.Read(buffer).Ok());
    EXPECT_EQ(buffer, frame::BuildFrame(0x90, Bytes{0x00, 0x01, 0x23})) << "the identify reply came first";
    EXPECT_FALSE(line.NextDeadline()) << "the state reply is held back in its turn";
}

TEST_F(PtyLineTest, AnUnfinishedFrameIsDroppedAfterTheLineWasIdle) {
    PtyLine line(plant, link, {});
    Open(line);
    Deliver(line, Bytes(identify.begin(), identify.begin() + 3), t0);
    // An unfinished frame sets a deadline of kIdleDiscard after its bytes, and at that time it is
    // dropped.
    EXPECT_EQ(*line.NextDeadline() - t0, PtyLine::kIdleDiscard);
    line.OnTime(t0 + PtyLine::kIdleDiscard);
    EXPECT_FALSE(line.NextDeadline());
    // Had the rest come, it would now be noise; a whole request is answered.
    Deliver(line, identify, t0 + 200ms);
    EXPECT_EQ(Pending(), 7u);
}

TEST_F(PtyLineTest, UnplugRemovesTheLinkAndDropsRepliesUntilTheCableIsBack) {
    PtyLine line(plant, link, {1200, 0ms, 1000ms});
    Open(line);
    Deliver(line, identify, t0);
    line.Unplug(t0 + 3s);
    EXPECT_EQ(line.Fd(), -1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    // The time given to Unplug is when the cable returns. The reply still due from the identify
    // request is dropped, not sent.
    EXPECT_EQ(*line.NextDeadline(), t0 + 3s);
    EXPECT_FALSE(line.OnTime(t0 + 2s).reconnected);
    const PtyLine::Event event = line.OnTime(t0 + 3s);
    EXPECT_TRUE(event.reconnected);
    EXPECT_TRUE(event.error.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(line.NextDeadline());
}

TEST_F(PtyLineTest, ACableThatCannotComeBackIsRetried) {
    PtyLine line(plant, link, {});
    Open(line);
    line.Unplug(t0);
    testing_support::WriteFileBytes(link, "in the way");
    // A regular file where the link belongs makes reconnection fail; the error is reported and
    // another attempt is set 1 s later.
    const PtyLine::Event event = line.OnTime(t0);
    EXPECT_FALSE(event.reconnected);
    EXPECT_FALSE(event.error.empty());
    EXPECT_EQ(*line.NextDeadline(), t0 + 1s);
    std::filesystem::remove(link);
    EXPECT_TRUE(line.OnTime(t0 + 1s).reconnected);
}

}  // namespace
}  // namespace plantsim
