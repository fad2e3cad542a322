/*
 * Checks the rate table in both directions: RateForIndex maps entries 1 to 9 to text, speed and
 * read timeout, and RateIndexForBitsPerSecond maps a speed back to its entry. The read timeout
 * halves as the speed doubles, down to a 10 ms floor.
 */
#include "lineprobe/core/RateTable.h"

#include <gtest/gtest.h>

namespace {

using lineprobe::RateForIndex;
using lineprobe::RateIndexForBitsPerSecond;

struct RateRow {
    int rateIndex;
    const char* text;
    std::uint32_t bitsPerSecond;
    int readTimeoutMs;
};

TEST(RateTable, EveryEntryCarriesItsSpeedAndReadTimeout) {
    const RateRow rows[] = {
        {1, "1200", 1200, 320},  {2, "2400", 2400, 160},  {3, "4800", 4800, 80},
        {4, "9600", 9600, 40},   {5, "14400", 14400, 30}, {6, "19200", 19200, 20},
        {7, "38400", 38400, 10}, {8, "56000", 56000, 10}, {9, "57600", 57600, 10},
    };
    for (const RateRow& row : rows) {
        SCOPED_TRACE(row.text);
        const auto* rate = RateForIndex(row.rateIndex);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->text, row.text);
        EXPECT_EQ(rate->bitsPerSecond, row.bitsPerSecond);
        EXPECT_EQ(rate->readTimeout.count(), row.readTimeoutMs);
        EXPECT_EQ(RateIndexForBitsPerSecond(row.bitsPerSecond), row.rateIndex);
    }
}

// Any index outside 1 to 9 gives nullptr, and any unlisted speed, including zero or a negative
// one, gives entry 0.
TEST(RateTable, IndexesOutsideTheTableNameNoRate) {
    for (int index : {-1, 0, 10, 1000}) EXPECT_EQ(RateForIndex(index), nullptr) << index;
    for (long long speed : {0LL, 110LL, 115200LL, -9600LL})
        EXPECT_EQ(RateIndexForBitsPerSecond(speed), 0) << speed;
}

}  // namespace
