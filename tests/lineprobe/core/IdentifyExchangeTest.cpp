/*
 * Checks Identify, one request and reply to a single address, against FakeBus controllers, sorting
 * each outcome into Good, TimedOut, Rejected or PortFault. The fixture opens the bus with a 20 ms
 * read timeout, and the fake clock makes the measured reply times exact.
 */
#include "lineprobe/core/IdentifyExchange.h"

#include <gtest/gtest.h>

#include "tests/lineprobe/core/FakeBus.h"

namespace {

using namespace std::chrono_literals;
using lineprobe::ExchangeKind;
using lineprobe::Identify;
using lineprobe_test::Behaviour;
using lineprobe_test::FakeBus;
using lineprobe_test::FakeReplyClock;

class IdentifyExchange : public ::testing::Test {
  protected:
    IdentifyExchange() {
        bus.SetReadTimeout(20ms);
        bus.Open();
    }
    FakeReplyClock clock;
    FakeBus bus{&clock};
};

// The clock advances by exactly replyTime on the whole read, so the reported reply time is 1750
// us.
TEST_F(IdentifyExchange, SendsTheIdentifyRequestAndTimesAGoodReply) {
    bus.Add(0x10).replyTime = 1750us;
    const auto report = Identify(bus, 0x10, clock);
    EXPECT_EQ(bus.lastRequest, (std::vector<std::uint8_t>{0x10, 0x01, 0x00, 0xF0, 0xFF}));
    EXPECT_EQ(report.kind, ExchangeKind::Good);
    EXPECT_EQ(report.replyTime, 1750us);
}

// A silent or absent address times out. A bad checksum, or an echoed request without the reply
// bit, arrives in full but is rejected.
TEST_F(IdentifyExchange, TellsATimeOutFromARejectedFrame) {
    bus.Add(0x20, Behaviour::Silent);
    bus.Add(0x21, Behaviour::BadChecksum);
    bus.Add(0x22, Behaviour::Echo);
    EXPECT_EQ(Identify(bus, 0x20, clock).kind, ExchangeKind::TimedOut);
    EXPECT_EQ(Identify(bus, 0x21, clock).kind, ExchangeKind::Rejected);
    EXPECT_EQ(Identify(bus, 0x22, clock).kind, ExchangeKind::Rejected);
    EXPECT_EQ(Identify(bus, 0x55, clock).kind, ExchangeKind::TimedOut);
}

// exchanges counts writes, so writeFailsAtExchange = 1 fails the first call's write, and
// readFailsAtExchange = 2 fails the second call's read.
TEST_F(IdentifyExchange, APortFaultOnEitherSideCarriesTheSystemsMessage) {
    bus.Add(0x10);
    bus.writeFailsAtExchange = 1;
    auto report = Identify(bus, 0x10, clock);
    EXPECT_EQ(report.kind, ExchangeKind::PortFault);
    EXPECT_EQ(report.portError, "запись: устройство отключено");
    bus.readFailsAtExchange = 2;
    report = Identify(bus, 0x10, clock);
    EXPECT_EQ(report.kind, ExchangeKind::PortFault);
    EXPECT_EQ(report.portError, "чтение: устройство отключено");
}

}  // namespace
