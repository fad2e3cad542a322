/*
 * Checks the main window's link statistics. LinkTally counts exchanges and failures in per-second
 * slots that cover the last minute, and it keeps the time of the last good answer. LinkHealthText
 * turns a LinkMinute into the status line, and LinkHealthFaulty flags any failure.
 */
#include "thermodesk/console/mainwindow/LinkHealthText.h"

#include <gtest/gtest.h>

namespace {

using namespace thermodesk;

TEST(LinkTally, CountsTheLastMinuteOnlyAndRemembersTheLastGoodAnswer) {
    LinkTally tally;
    // An empty tally reports no exchanges and no last-good age at all, rather than an age of zero.
    EXPECT_EQ(tally.LastMinute(5000).exchanges, 0);
    EXPECT_FALSE(tally.LastMinute(5000).lastGoodAgeMs);

    tally.Count(true, 10'000);
    tally.Count(false, 10'500);
    tally.Count(true, 40'200);
    tally.Count(false, 69'900);
    LinkMinute minute = tally.LastMinute(69'999);
    EXPECT_EQ(minute.exchanges, 4);
    EXPECT_EQ(minute.failures, 2);
    // The age runs from the last good answer at 40 200 ms: 69 999 − 40 200 = 29 799.
    EXPECT_EQ(minute.lastGoodAgeMs, 29'799u);

    minute = tally.LastMinute(70'000);  // the second of 10 s has left the minute
    // Both exchanges of second 10 (at 10 000 and 10 500) leave together. That leaves 40 200 and 69
    // 900, so one failure remains.
    EXPECT_EQ(minute.exchanges, 2);
    EXPECT_EQ(minute.failures, 1);

    tally.Count(true, 130'000);  // reuses the slot of 10 s and 70 s, not adding to them
    minute = tally.LastMinute(130'000);
    // Seconds 40 and 69 lie more than a minute before 130 s, so only the new success counts, and
    // its age is zero.
    EXPECT_EQ(minute.exchanges, 1);
    EXPECT_EQ(minute.failures, 0);
    EXPECT_EQ(minute.lastGoodAgeMs, 0u);
}

TEST(LinkHealthText, SaysTheMinuteAndTheClockTimeOfTheLastGoodAnswer) {
    // The clock reads 00:00:05.300. Each age is subtracted from it and the result is shown to the
    // whole second.
    const timekeeping::LocalDateTime now{2026, 12, 13, 0, 0, 5, 300};
    // 5.300 − 1.200 = 4.100 s, which prints as 00:00:04.
    EXPECT_EQ(LinkHealthText({58, 2, 1200}, now),
              "Обменов за минуту: 58, сбоев: 2, последний ответ: 00:00:04");
    // Going 7 s back from 00:00:05.300 crosses midnight and gives 23:59:58.
    EXPECT_EQ(LinkHealthText({0, 0, 7000}, now), "Обменов за минуту: 0, сбоев: 0, последний ответ: 23:59:58");
    EXPECT_EQ(LinkHealthText({3, 3, std::nullopt}, now),
              "Обменов за минуту: 3, сбоев: 3, последний ответ: нет");
    // Any failure in the minute makes the link faulty, whatever the other counts are.
    EXPECT_TRUE(LinkHealthFaulty({3, 1, 0}));
    EXPECT_FALSE(LinkHealthFaulty({3, 0, 0}));
}

}  // namespace
