/*
 * Maps between rate indices, speeds and rows of the nine-entry table.
 */
#include "lineprobe/core/RateTable.h"

namespace lineprobe {

const RateEntry* RateForIndex(int rateIndex) {
    // Index 1 is row 0. Zero, negative values and 10 or more return nullptr.
    if (rateIndex < 1 || rateIndex > static_cast<int>(kRateTable.size())) return nullptr;
    return &kRateTable[static_cast<std::size_t>(rateIndex - 1)];
}

int RateIndexForBitsPerSecond(long long bitsPerSecond) {
    for (std::size_t i = 0; i < kRateTable.size(); ++i) {
        if (kRateTable[i].bitsPerSecond == bitsPerSecond) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace lineprobe
