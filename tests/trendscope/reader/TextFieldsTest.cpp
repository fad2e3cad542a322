/*
 * Tests three field helpers on edge inputs. TrimControls drops codes 0 through 32 at both ends and
 * keeps 127. StripTrailingQuote changes text only when it ends in a quote, then removes that quote
 * and trims both ends. StartsWithDigit looks past leading whitespace for an ASCII digit.
 */
#include "trendscope/reader/TextFields.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

TEST(TextFields, TrimRemovesEveryCodeUpTo32) {
    EXPECT_EQ(TrimControls(" \t\r\x01value\x1f \r"), "value");
    // 0x7F is above 32, so it stays at both ends.
    EXPECT_EQ(TrimControls("\x7f!\x7f"), "\x7f!\x7f");
    EXPECT_EQ(TrimControls(" \r\n"), "");
}

TEST(TextFields, StripTrailingQuote) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"\"", ""},
        {"Вал 12\"", "Вал 12"},
        {"Вал 12  \t\"", "Вал 12"},
        {"  lead \"", "lead"},         // the rest is trimmed at both ends once the quote goes
        {"no quote  ", "no quote  "},  // kept as it is
        {"\"quoted\" x", "\"quoted\" x"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripTrailingQuote(c.in), c.out) << c.in;
}

TEST(TextFields, StartsWithDigit) {
    EXPECT_TRUE(StartsWithDigit("0"));
    EXPECT_TRUE(StartsWithDigit("  \t9abc"));
    EXPECT_FALSE(StartsWithDigit(""));
    EXPECT_FALSE(StartsWithDigit("   "));
    EXPECT_FALSE(StartsWithDigit("-5"));
    // Semicolons and a quote are not whitespace, so the digit after them does not count.
    EXPECT_FALSE(StartsWithDigit(";;;;\"05"));
    // Non-ASCII bytes are never taken as digits.
    EXPECT_FALSE(StartsWithDigit("\xD0\x94"));
}

}  // namespace
