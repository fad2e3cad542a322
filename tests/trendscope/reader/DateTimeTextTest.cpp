/*
 * Checks the conversion of dd.mm.yyyy dates and hh:mm or hh:mm:ss times to day numbers counted
 * from 30 December 1899, with times as fractions of a day. It also checks that any text which is
 * not wholly a date or time is rejected, and that formatting back to text rounds to the nearest
 * second.
 */
#include "trendscope/reader/DateTimeText.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

TEST(DateTimeText, DaysCountFrom30December1899) {
    EXPECT_EQ(DateFromText("30.12.1899"), 0.0);
    EXPECT_EQ(DateFromText("31.12.1899"), 1.0);
    EXPECT_EQ(DateFromText("01.01.1900"), 2.0);
    // 05.03.2013 is 41338 days after the zero date, and leading zeros are optional.
    EXPECT_EQ(DateFromText("05.03.2013"), 41338.0);
    EXPECT_EQ(DateFromText("5.3.2013"), 41338.0);
    EXPECT_EQ(DateFromText("29.02.2000"), 36585.0);
}

TEST(DateTimeText, TimeIsTheFractionOfTheDay) {
    EXPECT_EQ(TimeFromText("12:00:00"), 0.5);
    EXPECT_EQ(TimeFromText("06:00"), 0.25);
    EXPECT_EQ(TimeFromText("14:07:09"), (14 * 3600 + 7 * 60 + 9) / 86400.0);
    // Noon adds half a day: 41338 + 0.5.
    EXPECT_EQ(EncodeDateTime(2013, 3, 5, 12, 0, 0), 41338.5);
}

TEST(DateTimeText, TextsThatAreNotWhollyADateOrTimeDoNotConvert) {
    for (const char* bad : {"", "05.03.13", "32.01.2013", "29.02.2013", "05.13.2013", "05-03-2013",
                            "05.03.2013;", "a5.03.2013", "05.03.20134", "00.01.2013"}) {
        EXPECT_FALSE(DateFromText(bad)) << bad;
    }
    for (const char* bad :
         {"", "24:00:00", "12:60:00", "12:00:60", "14:07:10;;;\"", "12", "12:", "12:00:", "1:2:3:4"}) {
        EXPECT_FALSE(TimeFromText(bad)) << bad;
    }
    EXPECT_FALSE(EncodeDateTime(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(EncodeDateTime(2013, 3, 5, 25, 0, 0));
}

TEST(DateTimeText, FormatsToTheNearestSecond) {
    EXPECT_EQ(FormatDateTime(*EncodeDateTime(2013, 3, 5, 14, 7, 9)), "05.03.2013 14:07:09");
    // The extra 0.4 s rounds down, so the day does not roll over into 2000.
    EXPECT_EQ(FormatDateTime(*EncodeDateTime(1999, 12, 31, 23, 59, 59) + 0.4 / 86400), "31.12.1999 23:59:59");
    EXPECT_EQ(FormatDateTime(0), "30.12.1899 00:00:00");
}

}  // namespace
