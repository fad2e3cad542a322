/*
 * Runs the frame::SendFrame and frame::ReceiveFrame exchange over an InProcessChannel whose far
 * side is a Plant. Silence, late replies and behind replies come back as Rejected exchanges, while
 * a pulled cable is a PortFault, and a closed port fails Read and Write. The fixture opens the
 * channel once, and tests that pull the cable reopen it before exchanging again.
 */
#include "plantsim/model/InProcessChannel.h"

#include <gtest/gtest.h>

#include "common/frame/FrameExchange.h"
#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

class InProcessChannelTest : public ::testing::Test {
  protected:
    InProcessChannelTest() {
        plant.AddDirectController(0x10);
        channel.SetDeviceName("/dev/plant");
        EXPECT_TRUE(channel.Open().Ok());
    }

    // One exchange as the drivers make it: the payload goes out, a reply of n payload bytes is awaited.
    frame::ExchangeResult Exchange(std::uint8_t address, Bytes payload, std::size_t n) {
        buffer = payload;
        // One buffer holds both the outgoing payload and the reply, so it is sized for the larger
        // of the two plus the frame overhead.
        buffer.resize(std::max(payload.size(), n) + frame::kOverhead);
        const auto sent = frame::SendFrame(channel, address, buffer, payload.size(), {});
        if (!sent) return sent;
        // A failed send returns its status without attempting a read.
        return frame::ReceiveFrame(channel, address, n, buffer, {});
    }

    Plant plant{LineProtocol::Direct};
    InProcessChannel channel{plant};
    Bytes buffer;
};

TEST_F(InProcessChannelTest, DriversExchangeFramesWithThePlant) {
    ASSERT_TRUE(Exchange(0x10, {0x00}, 3));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x00, 0x01, 0x23}));
    ASSERT_TRUE(Exchange(0x10, {0x10}, 10));
    EXPECT_EQ(buffer[0], 0x10);
    EXPECT_EQ(channel.Exchanges(), 2u);
}

TEST_F(InProcessChannelTest, SilenceAndWrongLengthsAreTimeOutsNotPortFaults) {
    EXPECT_EQ(Exchange(0x11, {0x00}, 3).status, frame::ExchangeStatus::Rejected);  // nobody at 0x11
    EXPECT_EQ(Exchange(0x10, {0x00}, 4).status, frame::ExchangeStatus::Rejected);  // a shorter reply came
    EXPECT_TRUE(Exchange(0x10, {0x00}, 3));
}

TEST_F(InProcessChannelTest, ALateReplyMissesItsReadAndIsPurgedBeforeTheNextRequest) {
    plant.SetFault(0x10, {FaultKind::Late});
    EXPECT_EQ(Exchange(0x10, {0x00}, 3).status, frame::ExchangeStatus::Rejected);
    // The late bytes are in the input now; a read without purge sees them.
    std::uint8_t leftover[7];
    // The 7 bytes are the whole identify frame: 3 payload bytes plus 4 framing bytes.
    EXPECT_TRUE(channel.Read(leftover).Ok());
    plant.SetFault(0x10, {FaultKind::Late});
    // A second late reply is also missed. The clean exchange after it still reads its own state
    // reply, because earlier leftovers are purged before each request.
    EXPECT_EQ(Exchange(0x10, {0x00}, 3).status, frame::ExchangeStatus::Rejected);
    plant.SetFault(0x10, {FaultKind::None});
    ASSERT_TRUE(Exchange(0x10, {0x10}, 10));
    EXPECT_EQ(buffer[0], 0x10);
}

TEST_F(InProcessChannelTest, ABehindReplyComesWithTheNextRequestAheadOfItsOwnReply) {
    plant.SetFault(0x10, {FaultKind::Behind});
    EXPECT_EQ(Exchange(0x10, {0x00}, 3).status, frame::ExchangeStatus::Rejected) << "nothing yet";
    ASSERT_TRUE(Exchange(0x10, {0x10}, 3)) << "the identify reply, read as if it answered the state request";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x00, 0x01, 0x23}));
    plant.SetFault(0x10, {FaultKind::None});
    ASSERT_TRUE(Exchange(0x10, {0x10}, 10)) << "the state reply held back last time was purged";
    EXPECT_EQ(buffer[0], 0x10);
}

TEST_F(InProcessChannelTest, APulledCableFailsThePortUntilItIsReopenedAfterReplugging) {
    channel.SetUnplugged(true);
    EXPECT_EQ(Exchange(0x10, {0x00}, 3).status, frame::ExchangeStatus::PortFault);
    EXPECT_TRUE(channel.Open().Failed());
    EXPECT_TRUE(channel.SetDtr(true).Failed());
    channel.SetUnplugged(false);
    // After replugging, the port is either closed or still failing; only Open brings it back.
    EXPECT_TRUE(channel.IsOpen() == false ||
                Exchange(0x10, {0x00}, 3).status == frame::ExchangeStatus::PortFault);
    ASSERT_TRUE(channel.Open().Ok());
    EXPECT_TRUE(Exchange(0x10, {0x00}, 3));
}

TEST_F(InProcessChannelTest, AnOpenPortDiesWithTheCableEvenIfItComesBackAtOnce) {
    channel.SetUnplugged(true);
    channel.SetUnplugged(false);
    EXPECT_EQ(Exchange(0x10, {0x00}, 3).status, frame::ExchangeStatus::PortFault);
    ASSERT_TRUE(channel.Open().Ok());
    EXPECT_TRUE(Exchange(0x10, {0x00}, 3));
}

TEST_F(InProcessChannelTest, AClosedPortFailsEveryTransfer) {
    channel.Close();
    EXPECT_FALSE(channel.IsOpen());
    std::uint8_t byte = 0;
    EXPECT_TRUE(channel.Read({&byte, 1}).Failed());
    EXPECT_TRUE(channel.Write(Bytes{0x00}).Failed());
}

TEST_F(InProcessChannelTest, TwoRequestsInOneWriteQueueBothReplies) {
    ASSERT_TRUE(channel.Write(Join(Request(0x10, {0x00}), Request(0x10, {0x20}))).Ok());
    // A reply frame with a 3-byte payload is 7 bytes and one with a 1-byte payload is 5, and both
    // are read in one call.
    Bytes replies(7 + 5);
    EXPECT_TRUE(channel.Read(replies).Ok());
    EXPECT_EQ(frame::CheckFrame(std::span(replies).first(7), 0x90, 3), frame::FrameCheck::Ok);
    EXPECT_EQ(frame::CheckFrame(std::span(replies).subspan(7), 0x90, 1), frame::FrameCheck::Ok);
}

}  // namespace
}  // namespace plantsim::test
