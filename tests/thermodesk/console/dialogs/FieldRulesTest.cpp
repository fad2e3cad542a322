/*
 * Tests the plain checks behind dialog fields. Address text of up to two characters is read as a
 * hex value no higher than 0x7F, and numbers must use a point. It also covers range checks, the
 * trailing folder separator and a length limit counted in characters. EditText keeps the last
 * accepted text for Restore.
 */
#include "thermodesk/console/dialogs/FieldRules.h"

#include <gtest/gtest.h>

#include "thermodesk/console/dialogs/EditText.h"

namespace {

using namespace thermodesk::dialogs;

TEST(FieldRules, AddressTwoHexDigitsUpTo7F) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* text;
        int value;
    };
    // Characters outside hex, such as G or Я, are accepted and add 0 to the value: G1 gives 1 and
    // 1Я gives 16.
    const Case cases[] = {
        {"5", true, "05", 5},  {"7f", true, "7f", 127}, {"7F", true, "7F", 127}, {"00", true, "00", 0},
        {"G1", true, "G1", 1}, {"1Я", true, "1Я", 16},  {"Я", true, "0Я", 0},    {"80", false, "", 0},
        {"FF", false, "", 0},  {"", false, "", 0},      {"100", false, "", 0},   {"8", true, "08", 8},
    };
    for (const Case& c : cases) {
        const auto address = AddressOf(c.typed);
        ASSERT_EQ(address.has_value(), c.accepted) << c.typed;
        if (!address) continue;
        EXPECT_EQ(address->text, c.text);
        EXPECT_EQ(address->value, c.value) << c.typed;
    }
    EXPECT_EQ(AddressText(0x1A), "1A");
    EXPECT_EQ(AddressText(5), "05");
}

TEST(FieldRules, NumbersWithAPointOnly) {
    EXPECT_EQ(NumberOf("12.5"), 12.5);
    EXPECT_EQ(NumberOf(" 7 "), 7.0);
    EXPECT_EQ(NumberOf("1e3"), 1000.0);
    EXPECT_FALSE(NumberOf("12,5"));
    EXPECT_FALSE(NumberOf(""));
    EXPECT_FALSE(NumberOf("abc"));
    // The last argument makes the lower bound exclusive. 1500 fails even with false, so the upper
    // bound is excluded.
    EXPECT_TRUE(InRange(0.0, 0, 1500, false));
    EXPECT_FALSE(InRange(0.0, 0, 1500, true));
    EXPECT_FALSE(InRange(1500.0, 0, 1500, false));
    EXPECT_FALSE(InRange(std::nullopt, 0, 1500, false));
}

TEST(FieldRules, FolderGetsABackslashUnlessItEndsWithASeparator) {
    EXPECT_EQ(WithTrailingSeparator("./протоколы"), "./протоколы\\");
    EXPECT_EQ(WithTrailingSeparator("/data/"), "/data/");
    EXPECT_EQ(WithTrailingSeparator("C:\\data\\"), "C:\\data\\");
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(FieldRules, TypingStopsAtTheFieldsLengthInCharacters) {
    EXPECT_TRUE(TypingAllowed("1234", "12345", 5));
    EXPECT_FALSE(TypingAllowed("12345", "123456", 5));
    // Shortening is allowed even when the old text is over the limit.
    EXPECT_TRUE(TypingAllowed("0.0000", "0.000", 5)) << "a longer text from the program may be shortened";
    EXPECT_TRUE(TypingAllowed("", "единицы", 7)) << "seven Cyrillic letters are seven characters";
    EXPECT_FALSE(TypingAllowed("единицы", "единицыX", 7));
    // A limit of 0 means no limit.
    EXPECT_TRUE(TypingAllowed("", std::string(300, 'x'), 0));

    // Length 4 and accepted text 0. A refused Type keeps the text typed before, and Restore goes
    // back to the accepted one.
    EditText field(4, "0");
    EXPECT_TRUE(field.Type("1500"));
    EXPECT_FALSE(field.Type("15000"));
    EXPECT_EQ(field.Text(), "1500");
    EXPECT_EQ(field.Accepted(), "0");
    field.Restore();
    EXPECT_EQ(field.Text(), "0");
}

}  // namespace
