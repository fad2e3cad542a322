/*
 * Pins the exact text of the found and test result lines: the address as 0x with two upper-case
 * hex digits, the share as a plain integer and a percent sign.
 */
#include "lineprobe/core/Texts.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultLines, FoundAndTestLinesKeepTheirExactForm) {
    EXPECT_EQ(lineprobe::FoundLine(0x00), "Найдено: 0x00");
    EXPECT_EQ(lineprobe::FoundLine(0x0A), "Найдено: 0x0A");
    EXPECT_EQ(lineprobe::FoundLine(0x7F), "Найдено: 0x7F");
    EXPECT_EQ(lineprobe::TestLine(0x10, 100), "Проверка 0x10: 100%");
    EXPECT_EQ(lineprobe::TestLine(0x11, 50), "Проверка 0x11: 50%");
    EXPECT_EQ(lineprobe::TestLine(0x7F, 0), "Проверка 0x7F: 0%");
}

}  // namespace
