#include "common/frame/FrameExchange.h"

#include <cstring>

#include "common/frame/LinkFrame.h"
#include "common/time/ExactRest.h"

namespace frame {

ExchangeResult SendFrame(serial::SerialChannel& channel, std::uint8_t address, std::span<std::uint8_t> buffer,
                         std::size_t n, const FrameVariant& variant) {
    const std::size_t length = WrapInPlace(buffer, address, n);
    if (length == 0) return {ExchangeStatus::Rejected, {}};
    // A late or over-long earlier reply must not be taken for the answer to this request.
    if (variant.observer) variant.observer->InputBeforeRequest(channel.InputWaiting());
    channel.PurgeInput();
    channel.PurgeOutput();
    // Every exchange waits for it: a late wake-up would cost line time each time.
    if (variant.pauseAfterPurge.count() > 0) timekeeping::RestExactly(variant.pauseAfterPurge);
    if (variant.observer) {
        variant.observer->InputBeforeRequest(channel.InputWaiting());
        variant.observer->BeforeTransfer();
    }
    // What came during the pause is no answer to this request either.
    channel.PurgeInput();
    const serial::IoResult written = channel.Write(buffer.first(length));
    if (variant.observer) variant.observer->AfterWrite(written);
    if (written.Failed()) return {ExchangeStatus::PortFault, written.error};
    return {written.count == length ? ExchangeStatus::Ok : ExchangeStatus::Rejected, {}};
}

ExchangeResult ReceiveFrame(serial::SerialChannel& channel, std::uint8_t address, std::size_t n,
                            std::span<std::uint8_t> buffer, const FrameVariant& variant) {
    if (n > kMaxPayload || buffer.size() < n + kOverhead) return {ExchangeStatus::Rejected, {}};
    if (variant.observer) variant.observer->BeforeTransfer();
    const serial::IoResult read = channel.Read(buffer.first(n + kOverhead));
    if (variant.observer) variant.observer->AfterRead(read);
    if (read.Failed()) return {ExchangeStatus::PortFault, read.error};
    if (!read.Ok()) return {ExchangeStatus::Rejected, {}};
    const auto check =
        CheckFrame(buffer.first(read.count), static_cast<std::uint8_t>(address | kReplyBit), n);
    if (check != FrameCheck::Ok) return {ExchangeStatus::Rejected, {}};
    std::memmove(buffer.data(), buffer.data() + 2, n);
    return {};
}

}  // namespace frame
