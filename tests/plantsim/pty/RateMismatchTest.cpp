#include "plantsim/pty/RateMismatch.h"

#include <gtest/gtest.h>

#include "common/frame/LinkFrame.h"

namespace plantsim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case {
    const char* name;
    Bytes sent;
    std::uint32_t sentRate;
    std::uint32_t receiverRate;
    Bytes received;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class RateMismatchTest : public ::testing::TestWithParam<Case> {};

TEST_P(RateMismatchTest, TheReceiverSamplesTheLineAtItsOwnRate) {
    const Case& c = GetParam();
    EXPECT_EQ(ReceivedAtRate(c.sent, c.sentRate, c.receiverRate), c.received);
}

// Worked by hand: at half the receiver's rate each sent bit lasts two received bits; at twice its rate
// the receiver sees every other sent bit.
INSTANTIATE_TEST_SUITE_P(
    Lines, RateMismatchTest,
    ::testing::Values(
        Case{"SameRate", {0x10, 0x01, 0x10, 0xA5, 0xFF}, 19200, 19200, {0x10, 0x01, 0x10, 0xA5, 0xFF}},
        Case{"RateUnknown", {0x10, 0x01}, 0, 19200, {0x10, 0x01}},
        // start 0 0, bit0 1 1 ...: the receiver's bit 0 falls in the start bit.
        Case{"FFAtHalfRate", {0xFF}, 9600, 19200, {0xFE}},
        // Still low where the stop bit should be: a framing error, dropped.
        Case{"ZeroAtHalfRate", {0x00}, 9600, 19200, {}},
        // The start bit is over before the receiver's middle: no byte begins.
        Case{"FFAtTwiceTheRate", {0xFF, 0xFF}, 19200, 9600, {}},
        // Sent bits 3, 5, 7 low, then the stop bit and the idle line high.
        Case{"ZeroAtTwiceTheRate", {0x00}, 19200, 9600, {0xF8}}, Case{"Nothing", {}, 9600, 19200, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RateMismatch, ARequestAtAnotherRateIsNoFrame) {
    const Bytes identify = frame::BuildFrame(0x10, Bytes{0x00});
    for (const std::uint32_t rate : {1200U, 2400U, 4800U, 9600U, 38400U, 57600U, 115200U}) {
        EXPECT_NE(ReceivedAtRate(identify, rate, 19200), identify) << rate;
    }
}

}  // namespace
}  // namespace plantsim
