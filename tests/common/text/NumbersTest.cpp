/*
 * Checks printf-style formatting that keeps a decimal point whatever the process locale is, the
 * shortest general form of a double, and strict parsing of integers, hex integers and decimals.
 * Each parser returns std::nullopt for any text it does not accept whole, so the tables list
 * rejected inputs next to accepted ones.
 */
#include "common/text/Numbers.h"

#include <gtest/gtest.h>
#include <clocale>

namespace {

TEST(Numbers, FormatIsPrintfWithDot) {
    EXPECT_EQ(text::Format("%04d,%05d", 12, 30000), "0012,30000");
    EXPECT_EQ(text::Format("%.2f", 1.5), "1.50");
    EXPECT_EQ(text::Format("%02X%01X%01X", 0x7F, 2, 8), "7F28");
    // An argument of 1000 characters checks that a long result comes back whole, with nothing cut
    // off.
    const std::string big(1000, 'x');
    EXPECT_EQ(text::Format("%s!", big.c_str()), big + "!");
}

TEST(Numbers, FormatIgnoresAProcessLocaleWithDecimalComma) {
    const char* chosen = nullptr;
    // The first of these locales that setlocale accepts is used; setlocale returns null when a
    // locale is not installed.
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(text::Format("%.1f", 0.5), "0.5");
    EXPECT_EQ(text::FormatShortest(0.5), "0.5");
    // Restores the "C" numeric locale so that later tests in the same process are not affected;
    // EXPECT failures do not abort the test, so this line still runs after one of them.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Numbers, ShortestGeneralForm) {
    EXPECT_EQ(text::FormatShortest(1200), "1200");
    EXPECT_EQ(text::FormatShortest(0.5), "0.5");
    EXPECT_EQ(text::FormatShortest(-12.25), "-12.25");
    // 0.1 has no exact binary value; the shortest form still gives "0.1" rather than the longer
    // digits that a fixed precision of 17 would print.
    EXPECT_EQ(text::FormatShortest(0.1), "0.1");
}

TEST(Numbers, ParseInteger) {
    struct Case {
        const char* in;
        std::optional<long long> out;
    };
    // Spaces around the number and a leading '+' are accepted; blank text, a fraction, trailing
    // letters, a value past the range of long long and a hex prefix are all rejected.
    const Case cases[] = {{"12", 12},
                          {" -7 ", -7},
                          {"+3", 3},
                          {"", std::nullopt},
                          {"  ", std::nullopt},
                          {"1.5", std::nullopt},
                          {"12a", std::nullopt},
                          {"99999999999999999999", std::nullopt},
                          {"0x10", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(text::ParseInteger(c.in), c.out) << c.in;
}

TEST(Numbers, ParseIntegerOrHex) {
    struct Case {
        const char* in;
        std::optional<long long> out;
    };
    // A sign is allowed only before a decimal number: "-7" passes but "0x-5" fails. "0x" with no
    // digits fails, and 17 hex digits overflow 64 bits, so that case fails too.
    const Case cases[] = {{"0x10", 16},
                          {" 0X7f ", 127},
                          {"16", 16},
                          {"-7", -7},
                          {"0x", std::nullopt},
                          {"0x-5", std::nullopt},
                          {"0x+5", std::nullopt},
                          {"0x1g", std::nullopt},
                          {"x10", std::nullopt},
                          {"0x00BBGGRR", std::nullopt},
                          {"0x7FFFFFFFFFFFFFFFF", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(text::ParseIntegerOrHex(c.in), c.out) << c.in;
}

TEST(Numbers, ParseDecimal) {
    struct Case {
        const char* in;
        std::optional<double> out;
    };
    // A comma is refused even where the locale uses one; nan and inf are refused, while an
    // exponent and a trailing dot are accepted.
    const Case cases[] = {{"0.5", 0.5},          {" 1200 ", 1200.0},    {"-3.25", -3.25},
                          {"1e3", 1000.0},       {"1,5", std::nullopt}, {"nan", std::nullopt},
                          {"inf", std::nullopt}, {"", std::nullopt},    {"5.", 5.0}};
    for (const Case& c : cases) EXPECT_EQ(text::ParseDecimal(c.in), c.out) << c.in;
}

}  // namespace
