#include "plantsim/pty/RateMismatch.h"

namespace plantsim {
namespace {

constexpr std::uint64_t kBitsPerFrame = 10;

// The line's level during sent bit `bit`: frames back to back, high after the last one.
bool LevelOfBit(std::span<const std::uint8_t> sent, std::uint64_t bit) {
    const std::uint64_t frame = bit / kBitsPerFrame;
    if (frame >= sent.size()) return true;
    const std::uint64_t within = bit % kBitsPerFrame;
    if (within == 0) return false;
    if (within == kBitsPerFrame - 1) return true;
    return ((sent[frame] >> (within - 1)) & 1U) != 0;
}

}  // namespace

std::vector<std::uint8_t> ReceivedAtRate(std::span<const std::uint8_t> sent, std::uint32_t sentRate,
                                         std::uint32_t receiverRate) {
    if (sentRate == receiverRate || sentRate == 0 || receiverRate == 0) return {sent.begin(), sent.end()};
    // Times in units of 1 / (2 * sentRate * receiverRate) s, so that both bit times and the middle of a
    // received bit are whole numbers.
    const std::uint64_t sentBit = 2ULL * receiverRate;
    const std::uint64_t receivedBit = 2ULL * sentRate;
    const std::uint64_t lastBit = sent.size() * kBitsPerFrame;
    const auto level = [&](std::uint64_t time) { return LevelOfBit(sent, time / sentBit); };

    std::vector<std::uint8_t> received;
    std::uint64_t bit = 0;  // the first sent bit where the next falling edge may be
    while (bit < lastBit) {
        // Edges fall only where a sent bit begins: a low bit after a high one (the line rests high before).
        if (LevelOfBit(sent, bit) || (bit > 0 && !LevelOfBit(sent, bit - 1))) {
            ++bit;
            continue;
        }
        const std::uint64_t edge = bit * sentBit;
        const auto sample = [&](std::uint64_t n) { return level(edge + n * receivedBit + receivedBit / 2); };
        if (sample(0)) {  // too short for a start bit: noise
            ++bit;
            continue;
        }
        std::uint8_t value = 0;
        for (std::uint64_t n = 1; n <= 8; ++n)
            value |= static_cast<std::uint8_t>(sample(n) ? 1U << (n - 1) : 0U);
        const std::uint64_t stopTime = edge + (kBitsPerFrame - 1) * receivedBit + receivedBit / 2;
        if (level(stopTime)) received.push_back(value);
        // The receiver looks for the next edge after the stop bit's sample.
        bit = stopTime / sentBit + 1;
    }
    return received;
}

}  // namespace plantsim
