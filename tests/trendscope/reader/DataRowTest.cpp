/*
 * Checks how protocol data rows are parsed. IsDataLike picks out candidate lines, and SplitDataRow
 * cuts a row into date, time and two value columns in the semicolon, blank or exponent layout.
 * ColumnValue and ExponentValue then convert the columns. ReadThermoDeskRow is a faster reader for
 * one exact row shape. Randomized tests require it to agree with the general rules, and require
 * ColumnValue to agree with std::from_chars.
 */
#include "trendscope/reader/DataRow.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "trendscope/reader/DateTimeText.h"

namespace {

using namespace trendscope;

TEST(DataRow, DataLikeNeedsTwentyCharactersABlankADotAndAColon) {
    // Its trimmed length is 19, one short of the 20 required.
    EXPECT_FALSE(IsDataLike("1.3.2013 1:01:01 55"));  // 19 characters
    EXPECT_TRUE(IsDataLike("1.3.2013 1:01:01 555"));
    EXPECT_FALSE(IsDataLike("01.03.2013_01:01:01_555"));
    EXPECT_FALSE(IsDataLike("======== SLEEP ======== x"));
    EXPECT_FALSE(IsDataLike("          .:         "));  // the blank must be inside the trimmed text
}

TEST(DataRow, ThermoDeskRowTakesTheSemicolonLayout) {
    const DataRowTokens row =
        SplitDataRow("05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\" 03  02   X  00:00:16  ------\"");
    EXPECT_TRUE(row.accepted);
    EXPECT_TRUE(row.semicolonLayout);
    EXPECT_EQ(row.date, "05.03.2013");
    EXPECT_EQ(row.time, "14:07:09");
    EXPECT_EQ(row.first, "0500,06250");
    // The second column keeps the semicolons and quote that follow it, yet ColumnValue still reads
    // 0 from it.
    EXPECT_EQ(row.second, "0000,00000;;\"");
    EXPECT_EQ(ColumnValue(row.first, true), 500.0625f);
    EXPECT_EQ(ColumnValue(row.second, true), 0.0f);
}

TEST(DataRow, BlankLayoutTakesTheThirdWord) {
    const DataRowTokens row = SplitDataRow("  01.02.2010 08:00:00   650.5  12 01  X");
    EXPECT_TRUE(row.accepted);
    EXPECT_FALSE(row.semicolonLayout);
    EXPECT_EQ(row.first, "650.5");
    // The blank layout has no second value column here, so second is empty.
    EXPECT_EQ(row.second, "");
}

TEST(DataRow, NoAnswerRowOfTheCsvLayoutCarriesItsSemicolonsInTheTime) {
    const DataRowTokens row = SplitDataRow("05.03.2013 14:07:39;;;\"  ------  --  -- X --------  ------\"");
    EXPECT_TRUE(row.accepted);  // as a blank layout; its time then does not convert
    EXPECT_EQ(row.time, "14:07:39;;;\"");
}

TEST(DataRow, ExponentLayoutReadsUpToASemicolonOrApostrophe) {
    const DataRowTokens row = SplitDataRow("10.10.2011 12:00:30 ; -2.5e+01'x");
    EXPECT_TRUE(row.accepted);
    EXPECT_TRUE(row.exponentLayout);
    EXPECT_EQ(row.first, "-2.5e+01");
    EXPECT_EQ(ExponentValue(row.first), -25.0f);
    // A row whose value part is only an e is not accepted.
    EXPECT_FALSE(SplitDataRow("10.10.2011 12:00:30 e").accepted);
}

TEST(DataRow, ColumnValuesDropTheirFrontUntilADigitAndKeepTheSign) {
    struct Case {
        const char* column;
        bool comma;
        std::optional<float> value;
    } cases[] = {
        {"-5,0", true, -5.0f},
        {"-5,25", true, -5.25f},       // a fraction without its own sign is decimal digits
        {"-003,-50000", true, -3.5f},  // ThermoDesk's -3.5: both parts carry the sign
        {"-020,-50000", true, -20.5f},
        {"0000,-50000;;\"", true, -0.5f},  // -0.5: a whole of 0 has no sign to carry
        {"0000,-0001", true, -0.00001f},   // the sign takes a place of the fraction's five
        {"5,-123456", true, 5.0f},         // six digits are no fraction of ThermoDesk's
        {"-1000,-99999", true, -1000.99999f},
        {"-0,0", true, 0.0f},
        {"-20.5", false, -20.5f},  // the older layout's decimal point
        {"x-7", false, -7.0f},
        {"0123,45678", true, 123.45678f},
        {"0100,00000;;\"", true, 100.0f},
        {"1000,50000", true, 1000.5f},
        {",5", true, 5.0f},  // the comma became a point, and the point is dropped with the front
        {"650.5", false, 650.5f},
        {"12,5", false, 12.0f},  // without the comma rule the number ends at the comma
        {"------", false, std::nullopt},
        {"", false, std::nullopt},
        {"\"x7y", false, 7.0f},
        {"1e39", false, std::nullopt},  // beyond a float
    };
    // Each value is compared exactly, so the conversion must yield the very float of the literal,
    // not a nearby one.
    for (const Case& c : cases) {
        const std::optional<float> value = ColumnValue(c.column, c.comma);
        EXPECT_EQ(value, c.value) << c.column;
        // An optional equals 0.0f only when it holds a zero, so the nullopt cases skip the sign
        // check.
        if (value == 0.0f) {
            EXPECT_FALSE(std::signbit(*value)) << c.column << ": no negative zero";
        }
    }
}

TEST(DataRow, ExponentValues) {
    EXPECT_EQ(ExponentValue(" 1.250000e+02 "), 125.0f);
    EXPECT_EQ(ExponentValue("+3e2"), 300.0f);
    EXPECT_FALSE(ExponentValue("+-3e2"));
    EXPECT_FALSE(ExponentValue("nan"));
    EXPECT_FALSE(ExponentValue("abc"));
}

// The fast path for ThermoDesk's own rows must agree with the general rules on every row it takes.
TEST(DataRow, ThermoDeskFastPathAgreesWithTheGeneralRules) {
    // The fixed seed makes the 100000 generated rows the same on every run.
    std::mt19937 random(42);
    const std::string mutations = "0123456789 .,:;-\"e\t";
    auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    int taken = 0;
    for (int i = 0; i < 100000; ++i) {
        char base[96];
        // Hours up to 24, and minutes and seconds up to 60, also produce invalid times, which the
        // fast reader must refuse.
        std::snprintf(base, sizeof base,
                      "%02u.%02u.%04u %02u:%02u:%02u ; %04u,%05u ; %04u,%05u;;\" 03  02   X", 1 + below(31),
                      1 + below(12), 1990 + below(40), below(25), below(61), below(61), below(10000),
                      below(100000), below(10000), below(100000));
        std::string line = base;
        // Odd rows get one character replaced by one that matters to the parsers, and every
        // seventh row is cut to 40–59 characters.
        if (i % 2) line[random() % line.size()] = mutations[random() % mutations.size()];
        if (i % 7 == 0) line.resize(40 + random() % 20);
        ThermoDeskRow fast;
        // Rows the fast reader refuses are skipped; only the rows it takes are held to the general
        // rules.
        if (!ReadThermoDeskRow(line, fast)) continue;
        ++taken;
        const DataRowTokens row = SplitDataRow(line);
        ASSERT_TRUE(row.accepted && row.semicolonLayout && !row.exponentLayout) << line;
        ASSERT_EQ(fast.date, row.date) << line;
        // The fast reader gives whole seconds of the day, which DayFraction turns into the same
        // day fraction that TimeFromText yields.
        ASSERT_EQ(DayFraction(fast.secondOfDay), TimeFromText(row.time)) << line;
        ASSERT_EQ(ThermoDeskValue(fast.working), ColumnValue(row.first, true)) << line;
        ASSERT_EQ(ThermoDeskValue(fast.auxiliary), ColumnValue(row.second, true)) << line;
    }
    // Requiring more than 30000 taken rows keeps the comparison from passing on only a handful of
    // rows.
    EXPECT_GT(taken, 30000);
}

TEST(DataRow, ThermoDeskFastPathLeavesOtherRowsToTheGeneralRules) {
    ThermoDeskRow row;
    EXPECT_TRUE(ReadThermoDeskRow("05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\" 03  02", row));
    // The working value is kept as an integer holding the whole part and five fraction digits:
    // 0500,06250 becomes 500 × 100000 + 6250 = 50006250.
    EXPECT_EQ(row.working, 50006250u);
    EXPECT_EQ(row.secondOfDay, 14 * 3600 + 7 * 60 + 9);
    EXPECT_TRUE(ReadThermoDeskRow("05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\"", row));  // ends there
    // A signed column is not taken and is left to the general rules.
    EXPECT_FALSE(ReadThermoDeskRow("05.03.2013 14:07:09 ; -003,-50000 ; 0000,00000;;\" 03", row));
    // The quote must be followed by a blank or by the end of the line.
    EXPECT_FALSE(ReadThermoDeskRow("05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\"x03", row));
    EXPECT_FALSE(
        ReadThermoDeskRow("05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\" e", row));  // exponent layout
    // Hour 24 is out of range.
    EXPECT_FALSE(ReadThermoDeskRow("05.03.2013 24:07:09 ; 0500,06250 ; 0000,00000;;\" 03", row));
    // A row without values does not have the fast reader's shape.
    EXPECT_FALSE(ReadThermoDeskRow("05.03.2013 14:07:09;;;\"  ------  --  -- X --------  ------\"", row));
}

TEST(DataRow, ProtocolNumbersReadAsTheGeneralParserReadsThem) {
    std::mt19937 random(5);
    // Builds "whole.fraction" texts with 1 to 8 zero-padded fraction digits, and requires
    // ColumnValue to match std::from_chars exactly, once with a point and once with a comma.
    for (int i = 0; i < 200000; ++i) {
        const auto whole = static_cast<unsigned>(random() % 100000),
                   fraction = static_cast<unsigned>(random() % 100000);
        const int places = 1 + static_cast<int>(random() % 8);
        char text[64];
        std::snprintf(text, sizeof text, "%u.%0*u", whole, places,
                      fraction % static_cast<unsigned>(std::pow(10, places)));
        float expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        ASSERT_EQ(ColumnValue(text, false), expected) << text;
        std::string comma = text;
        comma[comma.find('.')] = ',';
        ASSERT_EQ(ColumnValue(comma, true), expected) << comma;
    }
}

}  // namespace
