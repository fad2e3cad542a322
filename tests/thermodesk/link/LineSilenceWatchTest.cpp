#include "thermodesk/link/LineSilenceWatch.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "thermodesk/link/LineHintTexts.h"

namespace {

using thermodesk::LineFindings;
using thermodesk::LineNews;
using thermodesk::LineSilenceWatch;
using Addresses = std::vector<std::uint8_t>;

// The watch fed cycle by cycle, each taking `cycleMs`.
struct Line {
    LineSilenceWatch watch;
    std::uint32_t now = 4'294'967'000u;  // the counter wraps in the first cycles
    std::uint32_t cycleMs = 600;

    // Each address asked once with its outcome, then the next queueing.
    LineNews Cycle(std::initializer_list<std::pair<std::uint8_t, bool>> outcomes) {
        for (const auto& [address, answered] : outcomes) watch.AfterCommand(address, answered);
        return watch.CycleEnded(now += cycleMs);
    }

    // Enough whole cycles without any answer to call the line silent; the news of the last one.
    LineNews Silent(std::initializer_list<std::uint8_t> addresses) {
        LineNews news;
        for (int cycle = 0; cycle < LineSilenceWatch::kSilentCycles; ++cycle) {
            EXPECT_FALSE(news.Any()) << "said before the last silent cycle";
            for (const std::uint8_t address : addresses) watch.AfterCommand(address, false);
            news = watch.CycleEnded(now += cycleMs);
        }
        return news;
    }

    const LineFindings& Findings() const { return watch.Findings(); }
};

TEST(LineSilenceWatch, WholeCyclesWithoutAnAnswerAreASilentLineSaidOnceUntilOneAnswers) {
    Line line;
    EXPECT_FALSE(line.watch.CycleEnded(line.now).Any())
        << "the start ends a cycle in which nothing was asked";
    EXPECT_FALSE(line.Cycle({{0x01, true}, {0x02, true}}).Any());

    // A cable pulled in the middle of a cycle: that cycle still had an answer.
    EXPECT_FALSE(line.Cycle({{0x01, true}, {0x02, false}}).Any());
    EXPECT_TRUE(line.Silent({0x01, 0x02}).silenceBegan);
    EXPECT_EQ(line.Findings(), (LineFindings{true, {}}));
    EXPECT_FALSE(line.Cycle({{0x01, false}, {0x02, false}}).Any()) << "said once";

    const LineNews back = line.Cycle({{0x01, false}, {0x02, true}});
    EXPECT_TRUE(back.silenceEnded);
    EXPECT_TRUE(back.newlyNeverAnswered.empty()) << "0x01 answered before the line went silent";
    EXPECT_EQ(line.Findings(), LineFindings{});
    EXPECT_TRUE(line.Silent({0x01, 0x02}).silenceBegan) << "a new silence is said again";
}

TEST(LineSilenceWatch, ShortCyclesMustAlsoLastASecondBeforeTheLineIsCalledSilent) {
    Line line;
    line.cycleMs = 1;
    line.watch.CycleEnded(line.now);  // the start
    for (std::uint32_t ms = 1; ms < LineSilenceWatch::kSilentMs; ++ms) {
        ASSERT_FALSE(line.Cycle({{0x01, false}}).Any()) << ms;
    }
    EXPECT_TRUE(line.Cycle({{0x01, false}}).silenceBegan);
}

TEST(LineSilenceWatch, AnAddressThatNeverAnswersWhileOthersDoIsNamedOnceAfterSomeCycles) {
    Line line;
    for (int cycle = 1; cycle < LineSilenceWatch::kCyclesToName; ++cycle) {
        EXPECT_FALSE(line.Cycle({{0x01, true}, {0x05, false}, {0x07, false}}).Any()) << cycle;
    }
    EXPECT_EQ(line.Cycle({{0x01, true}, {0x05, false}, {0x07, false}}).newlyNeverAnswered,
              (Addresses{0x05, 0x07}));
    EXPECT_EQ(line.Findings().neverAnswered, (Addresses{0x05, 0x07}));
    EXPECT_FALSE(line.Cycle({{0x01, true}, {0x05, false}, {0x07, false}}).Any()) << "named once";

    // 0x07 answers at last; the whole line falls silent and comes back: 0x05 is not named again.
    EXPECT_FALSE(line.Cycle({{0x01, true}, {0x05, false}, {0x07, true}}).Any());
    EXPECT_EQ(line.Findings().neverAnswered, (Addresses{0x05}));
    EXPECT_TRUE(line.Silent({0x01, 0x05, 0x07}).silenceBegan);
    EXPECT_EQ(line.Findings(), (LineFindings{true, {}}));
    const LineNews back = line.Cycle({{0x01, true}, {0x05, false}, {0x07, true}});
    EXPECT_TRUE(back.silenceEnded);
    EXPECT_TRUE(back.newlyNeverAnswered.empty());
    EXPECT_EQ(line.Findings().neverAnswered, (Addresses{0x05}));

    // Taken out of the plant (no longer asked): no longer a finding.
    line.Cycle({{0x01, true}, {0x07, true}});
    EXPECT_EQ(line.Findings(), LineFindings{});
}

TEST(LineSilenceWatch, ControllersThatAnsweredOnceOrOnlyWhileTheLineWasSilentAreNotNamed) {
    // A slow starter answers in its second cycle; one that stops answering later is only "no answer".
    Line line;
    line.Cycle({{0x01, true}, {0x02, false}, {0x03, true}});
    line.Cycle({{0x01, true}, {0x02, true}, {0x03, false}});
    for (int cycle = 0; cycle < 5; ++cycle) {
        EXPECT_TRUE(line.Cycle({{0x01, true}, {0x02, true}, {0x03, false}}).newlyNeverAnswered.empty());
    }
    // Silent cycles do not count towards naming an address: the cable plugged in during a cycle.
    Line plugged;
    for (int cycle = 0; cycle < 5; ++cycle) plugged.Cycle({{0x01, false}, {0x02, false}});
    plugged.Cycle({{0x01, false}, {0x02, true}});
    EXPECT_TRUE(plugged.Cycle({{0x01, true}, {0x02, true}}).newlyNeverAnswered.empty());
    EXPECT_EQ(plugged.Findings(), LineFindings{});
}

TEST(LineSilenceWatch, ACycleWithAPortFaultOrLateRepliesTellsNothingOfTheControllers) {
    Line line;
    for (int cycle = 0; cycle < 6; ++cycle) {
        line.watch.AfterCommand(0x01, false);
        if (cycle % 2 == 1) line.watch.CycleUnjudgeable();  // a late reply seen before a request
        EXPECT_FALSE(line.watch.CycleEnded(line.now += line.cycleMs).Any()) << cycle;
    }
    EXPECT_EQ(line.Findings(), LineFindings{});
    EXPECT_TRUE(line.Silent({0x01}).silenceBegan) << "whole cycles are judged again";
}

TEST(LineHintTexts, SayWhatToCheckAndHowToFindWhatAnswers) {
    const std::string check =
        "кабель, A/B, скорость (BaudRate) и RTSState; что отвечает на линии, найдёт lineprobe "
        "--port /dev/ttyUSB0 --rate 19200 --search";
    EXPECT_EQ(thermodesk::LineSilentText("/dev/ttyUSB0", 19200),
              "COM-порт /dev/ttyUSB0: ни один регулятор не ответил за цикл опроса — проверьте " + check);
    EXPECT_EQ(thermodesk::NeverAnsweredText({0x05}, "/dev/ttyUSB0", 19200),
              "COM-порт /dev/ttyUSB0: адрес 0x05 не ответил ни разу, другие отвечают — проверьте адрес "
              "регулятора, " +
                  check);
    EXPECT_EQ(
        thermodesk::NeverAnsweredText({0x05, 0x7F}, "/dev/ttyUSB0", 19200),
        "COM-порт /dev/ttyUSB0: адреса 0x05, 0x7F не ответили ни разу, другие отвечают — проверьте адрес "
        "регулятора, " +
            check);
    EXPECT_EQ(thermodesk::LineFindingsText({}, "/dev/ttyUSB0", 19200), "");
    EXPECT_EQ(thermodesk::LineFindingsText({true, {}}, "/dev/ttyUSB0", 19200),
              thermodesk::LineSilentText("/dev/ttyUSB0", 19200));
}

}  // namespace
