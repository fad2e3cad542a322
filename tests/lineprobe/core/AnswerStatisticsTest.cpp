/*
 * Tests the reply-time summary and the statistics text built from per-address tallies. The summary
 * gives the minimum, median and maximum whatever the order of the times, and returns nothing for
 * an empty list. The text is a heading, then two lines per address: the no-answer and garbled
 * counts, then the times in milliseconds to one decimal, or a dash when there are none. No tallies
 * means no lines at all.
 */
#include "lineprobe/core/AnswerStatistics.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using lineprobe::AnswerTally;
using lineprobe::StatisticsLines;
using lineprobe::SummariseReplyTimes;

TEST(ReplyTimeSummary, MinimumMedianAndMaximumWhateverTheOrder) {
    struct Row {
        std::vector<std::chrono::microseconds> times;
        std::chrono::microseconds minimum, median, maximum;
    };
    // With an even count the median is the mean of the two middle values, so 2000 and 3000 give
    // 2500. Duplicates count too, so in 7, 7, 7, 9 the middle pair is 7 and 7.
    const Row rows[] = {
        {{1500us}, 1500us, 1500us, 1500us},
        {{3000us, 1000us, 2000us}, 1000us, 2000us, 3000us},
        {{4000us, 1000us, 2000us, 3000us}, 1000us, 2500us, 4000us},
        {{7us, 7us, 7us, 9us}, 7us, 7us, 9us},
    };
    for (const Row& row : rows) {
        const auto summary = SummariseReplyTimes(row.times);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->minimum, row.minimum);
        EXPECT_EQ(summary->median, row.median);
        EXPECT_EQ(summary->maximum, row.maximum);
    }
    EXPECT_FALSE(SummariseReplyTimes({}));
}

TEST(StatisticsLines, HeadingThenTwoLinesPerAddress) {
    // The second and third counts appear as no-answer and garbled. Times are shown in milliseconds
    // to one decimal, so 3049us prints as 3.0 and 1200us as 1.2.
    AnswerTally good{0x10, 100, 0, 0, {1200us, 1500us, 3049us}};
    AnswerTally flaky{0x11, 50, 49, 1, {1000us}};
    AnswerTally dead{0x7F, 0, 100, 0, {}};
    EXPECT_EQ(StatisticsLines({good, flaky, dead}), (std::vector<std::string>{
                                                        "Статистика ответов:",
                                                        "0x10: нет ответа 0, искажено 0",
                                                        "  мин/мед/макс, мс: 1.2/1.5/3.0",
                                                        "0x11: нет ответа 49, искажено 1",
                                                        "  мин/мед/макс, мс: 1.0/1.0/1.0",
                                                        "0x7F: нет ответа 100, искажено 0",
                                                        "  мин/мед/макс, мс: -",
                                                    }));
    // An empty tally list prints not even the heading.
    EXPECT_TRUE(StatisticsLines({}).empty());
}

}  // namespace
