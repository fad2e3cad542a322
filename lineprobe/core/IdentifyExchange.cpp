#include "lineprobe/core/IdentifyExchange.h"

#include <array>

#include "common/frame/FrameExchange.h"
#include "common/frame/LinkFrame.h"

namespace lineprobe {
namespace {

constexpr std::size_t kReplyPayload = 3;

class SteadyReplyClock final : public ReplyClock {
  public:
    std::chrono::steady_clock::time_point Now() const override { return std::chrono::steady_clock::now(); }
};

// Only watches: notes when the request left and how the read ended, so a time-out can be told from a
// rejected frame and a reply can be timed. It changes nothing in the exchange.
class ReadWatch final : public frame::TransferObserver {
  public:
    explicit ReadWatch(const ReplyClock& clock) : clock_(clock) {}

    void BeforeTransfer() override {}
    void AfterWrite(const serial::IoResult&) override { written_ = clock_.Now(); }
    void AfterRead(const serial::IoResult& result) override {
        read_ = clock_.Now();
        readStatus_ = result.status;
    }

    bool ReadTimedOut() const { return readStatus_ == serial::IoStatus::TimedOut; }
    std::chrono::microseconds ReplyTime() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(read_ - written_);
    }

  private:
    const ReplyClock& clock_;
    std::chrono::steady_clock::time_point written_{};
    std::chrono::steady_clock::time_point read_{};
    serial::IoStatus readStatus_ = serial::IoStatus::Ok;
};

}  // namespace

const ReplyClock& SystemReplyClock() {
    static const SteadyReplyClock clock;
    return clock;
}

ExchangeReport Identify(serial::SerialChannel& channel, std::uint8_t address, const ReplyClock& clock) {
    ReadWatch watch(clock);
    const frame::FrameVariant variant{std::chrono::milliseconds(0), &watch};
    std::array<std::uint8_t, kReplyPayload + frame::kOverhead> buffer{};
    buffer[0] = 0x00;
    // A request the port did not take whole is still followed by the read: it simply times out.
    if (auto sent = frame::SendFrame(channel, address, buffer, 1, variant);
        sent.status == frame::ExchangeStatus::PortFault) {
        return {ExchangeKind::PortFault, {}, std::move(sent.portError)};
    }
    auto received = frame::ReceiveFrame(channel, address, kReplyPayload, buffer, variant);
    switch (received.status) {
        case frame::ExchangeStatus::Ok:
            return {ExchangeKind::Good, watch.ReplyTime(), {}};
        case frame::ExchangeStatus::PortFault:
            return {ExchangeKind::PortFault, {}, std::move(received.portError)};
        case frame::ExchangeStatus::Rejected:
            break;
    }
    return {watch.ReadTimedOut() ? ExchangeKind::TimedOut : ExchangeKind::Rejected, {}, {}};
}

}  // namespace lineprobe
