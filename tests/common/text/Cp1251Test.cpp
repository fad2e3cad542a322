/*
 * Checks the conversion between CP1251 bytes and UTF-8 text in both directions, the single '?'
 * that replaces what cannot be converted, and the detection of a file's encoding with its byte
 * order mark removed. It also covers lower-casing of UTF-8 text and case-insensitive comparison of
 * Latin and Cyrillic words.
 */
#include "common/text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    std::string all;
    // All 256 byte values, control bytes included, so the round trip shows that Cp1251ToUtf8 loses
    // nothing and that Utf8ToCp1251 undoes it for every byte.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(text::Utf8ToCp1251(text::Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, KnownCharacters) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"}, {0xB8, "ё"},        {0xB0, "°"}, {0xB9, "№"},
        {0x88, "€"}, {0x96, "–"}, {0xA5, "Ґ"}, {0x98, "\xC2\x98"}, {'A', "A"},
    };
    // Each case is checked in both directions, so a wrong entry in either table fails; the byte is
    // printed as a number because a raw char would not be readable.
    for (const Case& c : cases) {
        EXPECT_EQ(text::Cp1251ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
        EXPECT_EQ(text::Utf8ToCp1251(c.utf8), std::string(1, static_cast<char>(c.byte))) << int(c.byte);
    }
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
    // One '?' stands for a whole code point, not for each of its bytes: the three UTF-8 bytes of
    // the middle character become a single '?'.
    EXPECT_EQ(text::Utf8ToCp1251("a中b"), "a?b");
    EXPECT_EQ(text::Utf8ToCp1251("x\xC3"), "x?");        // truncated sequence
    EXPECT_EQ(text::Utf8ToCp1251("\xC0\x80"), "?");      // overlong NUL
    EXPECT_EQ(text::Utf8ToCp1251("\xED\xA0\x80"), "?");  // surrogate
    EXPECT_EQ(text::Utf8ToCp1251("😀"), "?");
}

TEST(Cp1251, AFileSavedAsUtf8IsReadAsUtf8) {
    struct Case {
        std::string bytes;
        std::string utf8;
        bool wasUtf8;
    };
    const Case cases[] = {
        {"PrtclDir=./протоколы/", "PrtclDir=./протоколы/", true},
        {"\xEF\xBB\xBF[Group0]\r\nCaption=Печь", "[Group0]\r\nCaption=Печь", true},  // the mark goes
        {"\xEF\xBB\xBF[System]", "[System]", true},
        {"Caption=\xCF\xE5\xF7\xFC 1", "Caption=Печь 1", false},  // CP1251
        {"Unit=\xB0\xD1", "Unit=°С", false},                      // CP1251, starts with a continuation byte
        {"Caption=\xC0", "Caption=А", false},                     // a lead byte at the end
        {"CommPort=1", "CommPort=1", false},                      // plain ASCII is both
    };
    for (const Case& c : cases) {
        const text::FileText decoded = text::DecodeFileText(c.bytes);
        EXPECT_EQ(decoded.utf8, c.utf8) << c.utf8;
        EXPECT_EQ(decoded.wasUtf8, c.wasUtf8) << c.utf8;
    }
}

// In UTF-8 a lead byte must be followed by a continuation byte in 0x80..0xBF, so no pair of bytes
// from 0xC0..0xFF is valid UTF-8.
TEST(Cp1251, EveryCyrillicLetterPairOfCp1251IsNeverReadAsUtf8) {
    for (int a = 0xC0; a <= 0xFF; ++a) {
        for (int b = 0xC0; b <= 0xFF; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            EXPECT_FALSE(text::DecodeFileText(pair).wasUtf8) << a << " " << b;
        }
    }
}

TEST(Cp1251, LowerCaseFoldsLatinAndCyrillic) {
    EXPECT_EQ(text::LowerUtf8("ВАЛ Вал вАЛ SYSTEM Ёж Їі"), "вал вал вал system ёж їі");
    EXPECT_TRUE(text::EqualsIgnoreCase("Группа", "ГРУППА"));
    EXPECT_TRUE(text::EqualsIgnoreCase("System", "SYSTEM"));
    EXPECT_FALSE(text::EqualsIgnoreCase("Группа", "Группы"));
    // Unlike Utf8ToCp1251, which turns malformed input into '?', LowerUtf8 leaves it as it was.
    EXPECT_EQ(text::LowerUtf8("\xFF\xFE"), "\xFF\xFE");  // bytes that are not UTF-8 pass through
}

}  // namespace
