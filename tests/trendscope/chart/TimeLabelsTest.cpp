/*
 * Checks TimeTickLabels, which turns chart ticks, given as day numbers in the form EncodeDateTime
 * returns, into axis labels. Ticks builds evenly spaced ticks from a step in seconds, and At
 * encodes a calendar time. The table test fixes the label format for each tick spacing, for both
 * absolute and relative time. The second test asserts that no two adjacent labels are equal,
 * across many spacings.
 */
#include "trendscope/chart/TimeLabels.h"

#include <gtest/gtest.h>

#include "trendscope/reader/DateTimeText.h"

namespace {

using namespace trendscope;

// Tick values are in days, so the step in seconds is divided by 86400; for example, a 600 s step
// adds about 0.00694 day per tick.
std::vector<double> Ticks(double first, double stepSeconds, int count) {
    std::vector<double> ticks;
    for (int i = 0; i < count; ++i) ticks.push_back(first + i * stepSeconds / 86400);
    return ticks;
}

// The optional from EncodeDateTime is dereferenced without a check, so only valid calendar times
// may be passed here.
double At(int year, int month, int day, int hour, int minute, int second = 0) {
    return *EncodeDateTime(year, month, day, hour, minute, second);
}

TEST(TimeLabels, TheFormatFollowsTheSpacingOfTheTicks) {
    struct Case {
        const char* name;
        std::vector<double> ticks;
        bool absolute;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"seconds apart",
         Ticks(At(2013, 3, 5, 14, 46), 30, 3),
         true,
         {"14:46:00\n05.03.13", "14:46:30", "14:47:00"}},
        {"minutes apart", Ticks(At(2013, 3, 5, 14, 50), 600, 3), true, {"14:50\n05.03.13", "15:00", "15:10"}},
        {"the day changes",
         Ticks(At(2013, 3, 5, 20, 0), 4 * 3600, 3),
         true,
         {"20:00\n05.03.13", "00:00\n06.03.13", "04:00"}},
        {"whole days", Ticks(At(2013, 3, 5, 0, 0), 86400, 3), true, {"05.03.13", "06.03.13", "07.03.13"}},
        {"relative hours go beyond 24",
         Ticks(0, 6 * 3600, 6),
         false,
         {"0:00", "6:00", "12:00", "18:00", "24:00", "30:00"}},
        {"relative seconds", Ticks(0, 20, 3), false, {"0:00:00", "0:00:20", "0:00:40"}},
        {"one tick", {At(2013, 3, 5, 14, 46)}, true, {"14:46\n05.03.13"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeTickLabels(c.ticks, c.absolute), c.labels) << c.name;
    }
}

TEST(TimeLabels, NeighboursNeverReadTheSame) {
    // Starting at 23:59 makes the larger steps cross midnight, and the 0.2 s step puts ticks less
    // than a second apart, so the labels must still tell them apart.
    for (const double step : {0.2, 1.0, 15.0, 90.0, 3600.0, 86400.0 * 2}) {
        for (const bool absolute : {true, false}) {
            const std::vector<std::string> labels =
                TimeTickLabels(Ticks(At(2013, 3, 5, 23, 59), step, 8), absolute);
            for (std::size_t i = 1; i < labels.size(); ++i)
                EXPECT_NE(labels[i], labels[i - 1]) << "step " << step << " s, label " << i;
        }
    }
}

}  // namespace
