#pragma once
// The speeds of the port dialog and the read time-out that goes with each: the longest wait for a whole
// 7-byte identify reply at that speed. Constant data; any thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace lineprobe {

struct RateEntry {
    std::string_view text;  // as listed in the dialog
    std::uint32_t bitsPerSecond;
    std::chrono::milliseconds readTimeout;
};

// List order; a rate index is the position in this table plus one (0: none chosen).
inline constexpr std::array<RateEntry, 9> kRateTable{{
    {"1200", 1200, std::chrono::milliseconds(320)},
    {"2400", 2400, std::chrono::milliseconds(160)},
    {"4800", 4800, std::chrono::milliseconds(80)},
    {"9600", 9600, std::chrono::milliseconds(40)},
    {"14400", 14400, std::chrono::milliseconds(30)},
    {"19200", 19200, std::chrono::milliseconds(20)},
    {"38400", 38400, std::chrono::milliseconds(10)},
    {"56000", 56000, std::chrono::milliseconds(10)},
    {"57600", 57600, std::chrono::milliseconds(10)},
}};

inline constexpr std::chrono::milliseconds kWriteTimeout{1000};

// nullptr unless 1 <= rateIndex <= 9.
const RateEntry* RateForIndex(int rateIndex);

// The rate index of an exact speed from the table, 0 for any other.
int RateIndexForBitsPerSecond(long long bitsPerSecond);

}  // namespace lineprobe
