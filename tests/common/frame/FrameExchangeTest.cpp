/*
 * Checks SendFrame and ReceiveFrame over a SerialChannel. SendFrame wraps a payload into a link
 * frame inside the caller's buffer and writes it. ReceiveFrame reads a reply frame and moves its
 * payload to the start of the buffer. ScriptedChannel replays preset results and logs purges and
 * writes, and CountingObserver counts the observer calls. Together they show the order of the
 * steps and which ExchangeStatus each channel outcome becomes.
 */
#include "common/frame/FrameExchange.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "common/frame/LinkFrame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A channel whose next read result is scripted; it records what was written and purged.
class ScriptedChannel final : public serial::SerialChannel {
  public:
    Bytes written;
    std::vector<std::string> calls;  // "purge in", "purge out", "write" in their order
    std::deque<serial::IoResult> writeResults;
    Bytes replyBytes;
    serial::IoStatus readStatus = serial::IoStatus::Ok;

    serial::IoResult Open() override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    // Read copies from the start of replyBytes each time without using them up, and reports
    // TimedOut with the part it copied when they cannot fill the buffer.
    serial::IoResult Read(std::span<std::uint8_t> buffer) override {
        if (readStatus == serial::IoStatus::Failed)
            return {serial::IoStatus::Failed, 0, "чтение: устройство отключено"};
        const std::size_t n = std::min(buffer.size(), replyBytes.size());
        std::copy_n(replyBytes.begin(), n, buffer.begin());
        return {n == buffer.size() ? serial::IoStatus::Ok : serial::IoStatus::TimedOut, n, {}};
    }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override {
        calls.emplace_back("write");
        written.assign(bytes.begin(), bytes.end());
        // Queued write results are used once each, in order; once none are left, a write succeeds
        // whole.
        if (!writeResults.empty()) {
            auto r = writeResults.front();
            writeResults.pop_front();
            return r;
        }
        return {serial::IoStatus::Ok, bytes.size(), {}};
    }
    std::size_t waiting = 0;  // bytes the next purge drops
    void PurgeInput() override {
        calls.emplace_back("purge in");
        waiting = 0;
    }
    std::size_t InputWaiting() override { return waiting; }
    void PurgeOutput() override { calls.emplace_back("purge out"); }
    serial::IoResult SetDtr(bool) override { return {}; }
    serial::IoResult SetRts(bool) override { return {}; }
};

class CountingObserver final : public frame::TransferObserver {
  public:
    int before = 0, writes = 0, reads = 0;
    std::vector<std::size_t> waiting;
    void InputBeforeRequest(std::size_t count) override { waiting.push_back(count); }
    void BeforeTransfer() override { ++before; }
    void AfterWrite(const serial::IoResult&) override { ++writes; }
    void AfterRead(const serial::IoResult&) override { ++reads; }
};

TEST(FrameExchange, SendPurgesBothWaysAndTheInputAgainRightBeforeTheFrameGoesOut) {
    ScriptedChannel channel;
    CountingObserver observer;
    // The 1 ms is the pause during which a late reply could arrive.
    const frame::FrameVariant variant{std::chrono::milliseconds(1), &observer};
    // The 3 payload bytes sit at the start, with 4 spare bytes for the address, count, checksum
    // and end mark that SendFrame adds around them in place.
    Bytes buffer = {0x40, 0x01, 0x02, 0, 0, 0, 0};
    EXPECT_TRUE(frame::SendFrame(channel, 0x10, buffer, 3, variant));
    EXPECT_EQ(channel.written, (Bytes{0x10, 0x03, 0x40, 0x01, 0x02, 0xD2, 0xFF}));
    EXPECT_EQ(channel.calls, (std::vector<std::string>{"purge in", "purge out", "purge in", "write"}))
        << "a late reply that comes during the pause is no answer to this request";
    EXPECT_EQ(observer.before, 1);
    EXPECT_EQ(observer.writes, 1);
}

TEST(FrameExchange, TheObserverLearnsWhatWaitedBeforeThePurgeAndAfterIt) {
    ScriptedChannel channel;
    CountingObserver observer;
    channel.waiting = 7;  // an earlier reply that came late
    Bytes buffer(8);
    EXPECT_TRUE(frame::SendFrame(channel, 0x10, buffer, 1, {std::chrono::milliseconds(0), &observer}));
    // 7 bytes waited before the first purge and 0 before the second.
    EXPECT_EQ(observer.waiting, (std::vector<std::size_t>{7, 0}));
}

TEST(FrameExchange, ShortWriteFailsAndPortFaultCarriesTheMessage) {
    ScriptedChannel channel;
    Bytes buffer(8);
    // Only 2 bytes of the frame went out; a short write is a rejected exchange, not a port fault.
    channel.writeResults.push_back({serial::IoStatus::TimedOut, 2, {}});
    EXPECT_EQ(frame::SendFrame(channel, 1, buffer, 1, {}).status, frame::ExchangeStatus::Rejected);
    channel.writeResults.push_back({serial::IoStatus::Failed, 0, "запись: ошибка ввода-вывода (EIO)"});
    // A failed write is a port fault and passes the channel's message on unchanged.
    const auto fault = frame::SendFrame(channel, 1, buffer, 1, {});
    EXPECT_EQ(fault.status, frame::ExchangeStatus::PortFault);
    EXPECT_EQ(fault.portError, "запись: ошибка ввода-вывода (EIO)");
}

TEST(FrameExchange, ReceiveDeliversThePayloadAtTheStart) {
    ScriptedChannel channel;
    // The reply's address is the request's 0x10 with bit 7 set.
    channel.replyBytes = {0x90, 0x03, 0x00, 0x01, 0x22, 0x0B, 0xFF};
    Bytes buffer(7);
    ASSERT_TRUE(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x00, 0x01, 0x22}));
}

TEST(FrameExchange, ReceiveRejectsWrongOrShortReplies) {
    ScriptedChannel channel;
    channel.replyBytes = {0x90, 0x03, 0x00, 0x01, 0x22, 0x0B, 0xFF};
    Bytes buffer(16);
    // Address 0x11 expects a reply from 0x91, which this reply does not carry; a count of 4 does
    // not match the reply's 3.
    EXPECT_FALSE(frame::ReceiveFrame(channel, 0x11, 3, buffer, {}));
    EXPECT_FALSE(frame::ReceiveFrame(channel, 0x10, 4, buffer, {}));
    channel.replyBytes.resize(5);
    // Only 5 of the 7 frame bytes arrive, so the read times out and the exchange is rejected.
    EXPECT_EQ(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}).status, frame::ExchangeStatus::Rejected);
    Bytes small(5);
    // Five bytes cannot hold the 7-byte frame of a 3-byte payload.
    EXPECT_FALSE(frame::ReceiveFrame(channel, 0x10, 3, small, {}));
    channel.readStatus = serial::IoStatus::Failed;
    // A failed read, as from an unplugged device, is a port fault.
    EXPECT_EQ(frame::ReceiveFrame(channel, 0x10, 3, buffer, {}).status, frame::ExchangeStatus::PortFault);
}

}  // namespace
