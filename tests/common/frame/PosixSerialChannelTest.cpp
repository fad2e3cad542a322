/*
 * Checks PosixSerialChannel against a real pseudo-terminal from PtyPair. The channel opens the
 * slave side, and pty.Read and pty.Write act for the controller at the other end. The tests cover
 * device name mapping, failed opens and their Russian problem texts with hints, and exclusive
 * ownership through file locks. They also cover naming the other processes that hold the device,
 * and the timing of reads, purges and a vanished far end. Before each test the fixture opens the
 * channel at 19200 with a 150 ms read timeout.
 */
#include "common/frame/PosixSerialChannel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "common/frame/FrameExchange.h"
#include "common/frame/LinkFrame.h"
#include "common/frame/PortHolders.h"
#include "common/frame/PortProblem.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

const Bytes kReply = {0x90, 0x03, 0x00, 0x01, 0x22, 0x0B, 0xFF};

class PtyChannelTest : public ::testing::Test {
  protected:
    testing_support::PtyPair pty;
    serial::PosixSerialChannel channel;

    void SetUp() override {
        channel.SetDeviceName(pty.SlavePath());
        channel.SetBaudRate(19200);
        channel.SetReadTimeout(150ms);
        ASSERT_TRUE(channel.Open().Ok());
    }

    // Sends the one-byte payload 0 to address 0x10 through SendFrame, in an 8-byte buffer that has
    // room for its frame.
    bool Identify(Bytes& buffer) {
        buffer.assign(8, 0);
        return static_cast<bool>(frame::SendFrame(channel, 0x10, buffer, 1, {}));
    }

    // True once `count` bytes have reached the channel's input (a generous bound, not a speed test).
    bool InputArrived(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (channel.InputWaiting() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return channel.InputWaiting() >= count;
    }
};

TEST(SystemDevicePath, ComNamesMapToTtyS) {
    // COMn maps to /dev/ttyS(n-1); a full path, or a name with no number after COM, passes
    // unchanged.
    EXPECT_EQ(serial::SystemDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(serial::SystemDevicePath("COM20"), "/dev/ttyS19");
    EXPECT_EQ(serial::SystemDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(serial::SystemDevicePath("COMx"), "COMx");
}

TEST(PosixSerialChannel, MissingDeviceFailsWithItsPath) {
    serial::PosixSerialChannel channel;
    channel.SetDeviceName("/nonexistent/ttyX");
    const auto result = channel.Open();
    EXPECT_TRUE(result.Failed());
    EXPECT_NE(result.error.find("/nonexistent/ttyX"), std::string::npos);
    EXPECT_FALSE(channel.IsOpen());
}

TEST(PosixSerialChannel, AMissingDeviceOrOneWithoutPermissionIsExplainedWithItsHint) {
    serial::PosixSerialChannel channel;
    channel.SetDeviceName("/dev/ttyUSB-none");
    const auto missing = channel.Open();
    // The missing device keeps its errno, and the problem text adds the no-device hint that points
    // to /dev/serial/by-id.
    EXPECT_EQ(missing.systemError, ENOENT);
    EXPECT_EQ(
        serial::PortProblemText(missing),
        "COM-порт /dev/ttyUSB-none: нет такого файла или устройства (ENOENT) (нет такого устройства: см. "
        "/dev/serial/by-id)");

    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "ttyLOCKED", "");
    // A file with no permission bits at all refuses an open with EACCES, but only for an
    // unprivileged process.
    std::filesystem::permissions(dir / "ttyLOCKED", std::filesystem::perms::none);
    channel.SetDeviceName((dir / "ttyLOCKED").string());
    const int refused = testing_support::RunWithoutPrivilege([&channel] {
        const auto result = channel.Open();
        const std::string text = serial::PortProblemText(result);
        // The lambda folds both checks into 0 or 1, the single number RunWithoutPrivilege hands
        // back.
        return result.systemError == EACCES &&
                       text.ends_with(" (нет доступа: добавьте пользователя в группу dialout)")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(refused, 0);
}

TEST(PortProblem, HintsForTheUsualCausesOnly) {
    EXPECT_EQ(serial::PortHint(EACCES), serial::kNoAccessHint);
    EXPECT_EQ(serial::PortHint(EPERM), serial::kNoAccessHint);
    EXPECT_EQ(serial::PortHint(ENODEV), serial::kNoDeviceHint);
    EXPECT_EQ(serial::PortHint(ENXIO), serial::kNoDeviceHint);
    // Other errors, and no error, add no hint; PortProblemText is then only the COM-порт prefix
    // and the message.
    EXPECT_EQ(serial::PortHint(EIO), "");
    EXPECT_EQ(serial::PortHint(0), "");
    EXPECT_EQ(
        serial::PortProblemText({serial::IoStatus::Failed, 0, "/dev/ttyS0: ошибка ввода-вывода (EIO)", EIO}),
        "COM-порт /dev/ttyS0: ошибка ввода-вывода (EIO)");
}

TEST(PosixSerialChannel, RegularFileIsNoPort) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "plain", "x");
    serial::PosixSerialChannel channel;
    channel.SetDeviceName((dir / "plain").string());
    EXPECT_TRUE(channel.Open().Failed());
}

TEST_F(PtyChannelTest, APortIsOneOwnersAtATime) {
    serial::PosixSerialChannel second;
    second.SetDeviceName(pty.SlavePath());
    const auto refused = second.Open();
    EXPECT_TRUE(refused.Failed());
    // busy tells a port held by someone else apart from other failures, and the error also names
    // the path.
    EXPECT_TRUE(refused.busy);
    EXPECT_NE(refused.error.find(pty.SlavePath()), std::string::npos);
    EXPECT_FALSE(second.IsOpen());
    // Open on a channel that is already open succeeds, rather than counting the channel as a
    // second owner.
    EXPECT_TRUE(channel.Open().Ok()) << "the owner may reopen its own port";
    channel.Close();
    EXPECT_TRUE(second.Open().Ok()) << "a closed port is free again";
}

bool TakeFlock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool TakeRecordLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // A zeroed flock, whose l_len of 0 covers the whole file, is taken on the open file
    // description without waiting.
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

TEST_F(PtyChannelTest, APortLockedEitherWayByAnotherProgramIsBusyAndAnOpenOneRefusesBothLocks) {
    const struct {
        const char* name;
        bool (*lock)(int);
    } locks[] = {{"flock, as serial terminals take it", TakeFlock}, {"a record lock", TakeRecordLock}};
    for (const auto& l : locks) {
        const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // While the channel holds the port, another descriptor cannot take a lock of either kind.
        EXPECT_FALSE(l.lock(other)) << l.name << " while the port is open here";
        channel.Close();
        ASSERT_TRUE(l.lock(other)) << l.name;
        const auto refused = channel.Open();
        // A lock of either kind held elsewhere makes Open report busy and leaves the channel
        // closed.
        EXPECT_TRUE(refused.busy) << l.name;
        EXPECT_FALSE(channel.IsOpen()) << l.name;
        ::close(other);
        EXPECT_TRUE(channel.Open().Ok()) << l.name << ": free again";
    }
}

// A process of the test's own, under the command name `name`, that holds `path` open (and, when
// `inherit`, everything this process has open) until the object goes.
class HoldingProcess {
  public:
    HoldingProcess(const char* name, const std::string& path, bool inherit) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            // Unless it inherits, the child drops every descriptor from 3 up except the pipe's
            // write end, so it holds only the path it opens next.
            for (int fd = 3; !inherit && fd < 1024; ++fd) {
                if (fd != ready[1]) ::close(fd);
            }
            ::prctl(PR_SET_NAME, name);
            ::open(path.c_str(), O_RDWR | O_NOCTTY);
            // The byte tells the parent that the device is open, so the holder is in place before
            // the constructor returns.
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
            // Waits for the SIGKILL sent by the destructor.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        // The parent has closed its write end, so if the child dies first this read ends with end
        // of file instead of blocking.
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
    }
    // SIGKILL then waitpid, so the holder is gone and reaped before the next test starts.
    ~HoldingProcess() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
    int Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

TEST_F(PtyChannelTest, OtherHoldersAreNamedButNotTheFarEndOfThePseudoTerminalNorThisProcess) {
    channel.Close();  // an open port turns away later openers that are not root
    // With the master it inherits: the simulator's place on the line.
    const HoldingProcess farEnd("farend", pty.SlavePath(), true);
    // Only the slave: a terminal program that opened the port before this one.
    const HoldingProcess terminal("terminal", pty.SlavePath(), false);
    ASSERT_TRUE(channel.Open().Ok());
    // Only the terminal is named; the holder that also has the master is the far end, and this
    // process's own descriptors are left out.
    const std::vector<serial::PortHolder> expected = {{terminal.Pid(), "terminal"}};
    EXPECT_EQ(channel.OtherHolders(), expected);
    channel.Close();
    EXPECT_EQ(channel.OtherHolders(), expected) << "a closed channel looks at the device its name leads to";
    // Holders are shown as PID and command name, joined by a comma and a space.
    EXPECT_EQ(serial::HoldersText({{4321, "picocom"}, {4400, "cat"}}), "PID 4321 (picocom), PID 4400 (cat)");
}

TEST_F(PtyChannelTest, ModemLinesAndUnusualRatesDoNotFailOnAPseudoTerminal) {
    EXPECT_TRUE(channel.SetDtr(true).Ok());
    EXPECT_TRUE(channel.SetRts(true).Ok());
    for (std::uint32_t rate : {14400u, 56000u, 115200u}) {
        // Each rate is applied by reopening, which must not fail on a pseudo-terminal.
        channel.SetBaudRate(rate);
        EXPECT_TRUE(channel.Open().Ok()) << rate;
    }
}

TEST_F(PtyChannelTest, RequestGoesOutAndATimelyReplyIsAccepted) {
    channel.SetReadTimeout(5000ms);  // whenever the controller's thread gets to answer
    ASSERT_TRUE(channel.Open().Ok());
    Bytes buffer;
    ASSERT_TRUE(Identify(buffer));
    // The far end receives exactly the 5-byte request frame.
    EXPECT_EQ(pty.Read(5, 500), (Bytes{0x10, 0x01, 0x00, 0xF0, 0xFF}));
    // The reply is written from another thread while ReceiveFrame waits on the channel.
    std::thread controller([&] { pty.Write(kReply); });
    EXPECT_TRUE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    controller.join();
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x00, 0x01, 0x22}));
}

TEST_F(PtyChannelTest, ShortReplyTimesOutAfterTheReadTimeout) {
    pty.Write(Bytes(kReply.begin(), kReply.begin() + 5));
    Bytes buffer(7);
    const auto start = std::chrono::steady_clock::now();
    // Five of the seven bytes are there, and Read must keep waiting for the rest until the
    // timeout.
    const auto result = channel.Read(buffer);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, serial::IoStatus::TimedOut);
    EXPECT_EQ(result.count, 5u);
    EXPECT_GE(waited, 140ms);
}

TEST_F(PtyChannelTest, BytesWaitingAreCountedUntilThePurge) {
    EXPECT_EQ(channel.InputWaiting(), 0u);
    pty.Write(kReply);
    // Bytes written at the master reach the slave's input after a delay, which is why the test
    // polls.
    ASSERT_TRUE(InputArrived(kReply.size()));
    EXPECT_EQ(channel.InputWaiting(), kReply.size());
    channel.PurgeInput();
    EXPECT_EQ(channel.InputWaiting(), 0u);
}

TEST_F(PtyChannelTest, LateReplyFailsAndIsPurgedBeforeTheNextRequest) {
    Bytes buffer;
    ASSERT_TRUE(Identify(buffer));
    // No reply comes, so the read times out after 150 ms and the exchange fails.
    EXPECT_FALSE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    pty.Write(kReply);  // arrives after the time-out: stale
    ASSERT_TRUE(InputArrived(kReply.size()));
    // This request's purge drops the stale reply that arrived in the meantime.
    ASSERT_TRUE(Identify(buffer));
    // Reads the 5-byte request at the far end before answering it.
    pty.Read(5, 500);
    // The fresh reply differs from the stale one in its last payload byte, 0x23 against 0x22.
    const Bytes fresh = frame::BuildFrame(0x90, Bytes{0x00, 0x01, 0x23});
    pty.Write(fresh);
    ASSERT_TRUE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    // buffer[2] is the third payload byte, so 0x23 proves the stale reply was not the one taken.
    EXPECT_EQ(buffer[2], 0x23);
}

TEST_F(PtyChannelTest, VanishedFarEndIsAFaultNotATimeout) {
    pty.CloseMaster();
    Bytes buffer(7);
    channel.SetReadTimeout(5000ms);
    const auto start = std::chrono::steady_clock::now();
    const auto read = channel.Read(buffer);
    EXPECT_TRUE(read.Failed());
    // Well under the 5 s timeout: a hang-up ends the read at once instead of being waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    const Bytes request = {0x10, 0x01, 0x00, 0xF0, 0xFF};
    // Writing toward the vanished far end fails too.
    EXPECT_TRUE(channel.Write(request).Failed());
}

TEST_F(PtyChannelTest, ZeroReadTimeoutTakesOnlyWhatIsAlreadyThere) {
    channel.SetReadTimeout(0ms);
    Bytes buffer(7);
    // With nothing waiting, a zero timeout returns TimedOut at once.
    EXPECT_EQ(channel.Read(buffer).status, serial::IoStatus::TimedOut);
    pty.Write(kReply);
    ASSERT_TRUE(InputArrived(kReply.size()));
    // Once all 7 bytes are waiting, the same read fills the buffer and succeeds.
    EXPECT_TRUE(channel.Read(buffer).Ok());
}

}  // namespace
