#include "common/frame/PosixSerialChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/frame/FrameExchange.h"
#include "common/frame/LinkFrame.h"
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

    bool Identify(Bytes& buffer) {
        buffer.assign(8, 0);
        return static_cast<bool>(frame::SendFrame(channel, 0x10, buffer, 1, {}));
    }
};

TEST(SystemDevicePath, ComNamesMapToTtyS) {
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
    EXPECT_TRUE(refused.busy);
    EXPECT_NE(refused.error.find(pty.SlavePath()), std::string::npos);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(channel.Open().Ok()) << "the owner may reopen its own port";
    channel.Close();
    EXPECT_TRUE(second.Open().Ok()) << "a closed port is free again";
}

TEST_F(PtyChannelTest, ModemLinesAndUnusualRatesDoNotFailOnAPseudoTerminal) {
    EXPECT_TRUE(channel.SetDtr(true).Ok());
    EXPECT_TRUE(channel.SetRts(true).Ok());
    for (std::uint32_t rate : {14400u, 56000u, 115200u}) {
        channel.SetBaudRate(rate);
        EXPECT_TRUE(channel.Open().Ok()) << rate;
    }
}

TEST_F(PtyChannelTest, RequestGoesOutAndATimelyReplyIsAccepted) {
    Bytes buffer;
    ASSERT_TRUE(Identify(buffer));
    EXPECT_EQ(pty.Read(5, 500), (Bytes{0x10, 0x01, 0x00, 0xF0, 0xFF}));
    std::thread controller([&] {
        std::this_thread::sleep_for(20ms);
        pty.Write(kReply);
    });
    EXPECT_TRUE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    controller.join();
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x00, 0x01, 0x22}));
}

TEST_F(PtyChannelTest, ShortReplyTimesOutAfterTheReadTimeout) {
    pty.Write(Bytes(kReply.begin(), kReply.begin() + 5));
    Bytes buffer(7);
    const auto start = std::chrono::steady_clock::now();
    const auto result = channel.Read(buffer);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, serial::IoStatus::TimedOut);
    EXPECT_EQ(result.count, 5u);
    EXPECT_GE(waited, 140ms);
}

TEST_F(PtyChannelTest, LateReplyFailsAndIsPurgedBeforeTheNextRequest) {
    Bytes buffer;
    ASSERT_TRUE(Identify(buffer));
    EXPECT_FALSE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    pty.Write(kReply);  // arrives after the time-out: stale
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(Identify(buffer));
    pty.Read(5, 500);
    const Bytes fresh = frame::BuildFrame(0x90, Bytes{0x00, 0x01, 0x23});
    pty.Write(fresh);
    ASSERT_TRUE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    EXPECT_EQ(buffer[2], 0x23);
}

TEST_F(PtyChannelTest, VanishedFarEndIsAFaultNotATimeout) {
    pty.CloseMaster();
    Bytes buffer(7);
    channel.SetReadTimeout(5000ms);
    const auto start = std::chrono::steady_clock::now();
    const auto read = channel.Read(buffer);
    EXPECT_TRUE(read.Failed());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    const Bytes request = {0x10, 0x01, 0x00, 0xF0, 0xFF};
    EXPECT_TRUE(channel.Write(request).Failed());
}

TEST_F(PtyChannelTest, ZeroReadTimeoutTakesOnlyWhatIsAlreadyThere) {
    channel.SetReadTimeout(0ms);
    Bytes buffer(7);
    EXPECT_EQ(channel.Read(buffer).status, serial::IoStatus::TimedOut);
    pty.Write(kReply);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(channel.Read(buffer).Ok());
}

}  // namespace
