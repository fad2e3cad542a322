/*
 * Checks TitleWidth and WrapTitleLines, which wraps title lines to a pixel width using a measuring
 * function supplied by the caller. Lines break at blanks, and a word is split between characters
 * only when it is wider than the line on its own. Measure gives every character the same fixed
 * width in place of real font metrics.
 */
#include "trendscope/chart/TitleWrap.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

// Every character 10 pixels wide (Cyrillic letters are two bytes).
double Measure(std::string_view text) {
    double characters = 0;
    // Counts each byte that lacks the UTF-8 continuation pattern 10xxxxxx, so every character
    // counts once whatever its length in bytes.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters * 10;
}

TEST(TitleWrap, TheTitleIsTheChartWidthLessForty) {
    EXPECT_EQ(TitleWidth(1100), 1060);
    // 30 less forty would be −10, so the width is held at 1.
    EXPECT_EQ(TitleWidth(30), 1);
}

TEST(TitleWrap, LinesBreakAtBlanksAndAreNeverCut) {
    const std::vector<std::string> lines = {"Печь 1 / Зона 1", "Время начала процесса: 05.03.2013 / 14:07:09",
                                            ""};
    // 150 px: fifteen characters a line.
    const std::vector<std::string> wrapped = WrapTitleLines(lines, 150, Measure);
    // "Время начала" is 12 characters, and adding " процесса:" would make 22, beyond the fifteen
    // that fit, so the break comes after "начала"; the empty line is kept as it is.
    EXPECT_EQ(wrapped, (std::vector<std::string>{"Печь 1 / Зона 1", "Время начала",
                                                 "процесса:", "05.03.2013 /", "14:07:09", ""}));
    for (const std::string& line : wrapped) EXPECT_LE(Measure(line), 150);
}

TEST(TitleWrap, AWordWiderThanTheTitleBreaksBetweenCharacters) {
    EXPECT_EQ(WrapTitleLines({"Длинноеслово"}, 50, Measure),
              (std::vector<std::string>{"Длинн", "оесло", "во"}));
    EXPECT_EQ(WrapTitleLines({"ab"}, 0, Measure),
              (std::vector<std::string>{"a", "b"}));  // one character at least
}

}  // namespace
