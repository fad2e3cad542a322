/*
 * Tests MatchMask, a wildcard match in which * stands for any run of characters and ? for exactly
 * one. Matching ignores case, Cyrillic included, and trims both sides. A table pins edge cases,
 * and a brute-force recursive Reference is compared on random short inputs. Long star masks check
 * that time does not grow exponentially, and a last test checks the cut at 1023 characters.
 */
#include "trendscope/archive/MatchMask.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

using trendscope::MatchMask;

// The table also shows that "*" and "?" in the text are ordinary characters: "a*b" matches "a?b"
// only through the mask's "?".
TEST(MatchMask, Table) {
    struct Case {
        const char* text;
        const char* mask;
        bool match;
    } cases[] = {
        {"Вал 12", "Вал*", true},
        {"ВАЛ-3", "вал*", true},
        {"вал", "ВАЛ*", true},    // a remaining star matches the end of the text
        {"Вал", "Вал**", false},  // two stars at the end do not
        {"Ось", "Вал*", false},
        {"Шестерня вал", "Вал*", false},
        {"ab", "??", true},
        {"Юж", "??", true},
        {"a", "??", false},
        {"abc", "??", false},
        {"", "??", false},
        {"1", "*1", true},
        {"Вал 11", "*1", true},
        {"Вал 12", "*1", false},
        {"", "*", true},
        {"anything", "*", true},
        {"", "", true},
        {"x", "", false},
        {"", "*?", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"acb", "a*c", false},
        {"  Вал 12  ", "  вал 12 ", true},  // both trimmed
        {"ЁЖ", "ёж", true},
        {"a*b", "a?b", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchMask(c.text, c.mask), c.match) << c.text << " / " << c.mask;
}

// The rule as stated, recursively: usable only for short inputs.
bool Reference(std::string_view t, std::string_view m) {
    if (m == "*") return true;
    if (t.empty()) return m.empty();
    if (m.empty()) return false;
    if (m.front() == '*') return Reference(t, m.substr(1)) || Reference(t.substr(1), m);
    if (m.front() == '?' || m.front() == t.front()) return Reference(t.substr(1), m.substr(1));
    return false;
}

TEST(MatchMask, AgreesWithTheRecursiveRuleOnRandomInputs) {
    std::mt19937 random(7);
    auto draw = [&](const char* alphabet, std::size_t n, std::size_t maxLength) {
        // Strings hold 0 to 7 characters (text) or 0 to 6 characters (mask). The alphabet has no
        // spaces or letters with case, so trimming and case folding never matter and only the
        // wildcard rules are compared.
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s) c = alphabet[random() % n];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string text = draw("ab", 2, 7);
        const std::string mask = draw("ab*?", 4, 6);
        ASSERT_EQ(MatchMask(text, mask), Reference(text, mask)) << text << " / " << mask;
    }
}

TEST(MatchMask, ManyStarsStayFast) {
    // Exponential backtracking would never finish these.
    const std::string text(1023, 'a');
    // 1023 'a's against 1000 stars and a "b" that never occurs. A backtracking matcher would try
    // every split of the text among the stars.
    EXPECT_FALSE(MatchMask(text, std::string(1000, '*') + "b"));
    EXPECT_TRUE(MatchMask(text, std::string(1000, '*')));
    std::string alternating;
    for (int i = 0; i < 500; ++i) alternating += "*a";
    EXPECT_FALSE(MatchMask(text, alternating + "b"));
    EXPECT_FALSE(MatchMask(text + "b", alternating + "c"));
}

TEST(MatchMask, TextsAndMasksAreCutAt1023Characters) {
    const std::string longText = std::string(1023, 'x') + "tail";
    // The text is cut to its first 1023 characters, so its tail is gone and a mask with no star
    // still matches.
    EXPECT_TRUE(MatchMask(longText, std::string(1023, 'x')));
    EXPECT_TRUE(MatchMask(std::string(1023, 'x'), std::string(1023, 'x') + "ignored"));
    std::string cyrillic;
    for (int i = 0; i < 1100; ++i) cyrillic += "ж";
    EXPECT_TRUE(MatchMask(cyrillic, std::string(1023, '?')));  // characters, not bytes
}

}  // namespace
