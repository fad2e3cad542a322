#pragma once
// What a UART set to one bit rate makes of bytes sent at another, as on a real line where a controller
// and its client disagree on the rate: the sender's frames (start bit, 8 data bits from the lowest,
// stop bit) go out back to back and the line rests high after them; the receiver waits for a falling
// edge, samples each of its own bit times in the middle, and drops a byte whose stop bit is low
// (a framing error). Equal rates give the bytes unchanged. Plain function of its arguments; any thread.

#include <cstdint>
#include <span>
#include <vector>

namespace plantsim {

std::vector<std::uint8_t> ReceivedAtRate(std::span<const std::uint8_t> sent, std::uint32_t sentRate,
                                         std::uint32_t receiverRate);

}  // namespace plantsim
