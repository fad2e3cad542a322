#pragma once
// Cuts requests out of the byte stream a controller hears on the line. Frames are found by length alone
// (address, length n, then n + 2 bytes); bytes that do not start a valid request are dropped one at a time
// until the stream is in step again. A frame begun but not complete is waited for, unless everything
// after some later byte is complete requests: a client waits for its answer after a request, so that is
// noise with a request behind it, while a long request still arriving may hide a request-like run of
// bytes that ends before it does. Holds at most one frame's worth of bytes. Not thread-safe.

#include <cstdint>
#include <span>
#include <vector>

namespace plantsim {

// Every check a controller makes on a request: address 0x00..0x7F, length byte, end mark, CRC.
bool IsRequestFrame(std::span<const std::uint8_t> bytes);

class RequestStream final {
  public:
    using Frame = std::vector<std::uint8_t>;

    // Appends received bytes; the complete requests they finish are appended to `frames`, in order.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<Frame>& frames);
    // The line went quiet: a frame begun but not finished will never be, so drop it.
    void Discard() { pending_.clear(); }
    bool HasPending() const { return !pending_.empty(); }

  private:
    // The first offset after the start of `bytes` from which the rest is complete valid requests and
    // nothing else; 0 when there is none.
    static std::size_t WholeRequestsAhead(std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t> pending_;
};

}  // namespace plantsim
