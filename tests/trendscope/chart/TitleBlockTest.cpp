/*
 * Checks BuildTitleBlock, which turns the drawn protocols into the chart title's text lines and
 * the labels of their curves. With one protocol, each field gets its own labelled line. With
 * several, each protocol becomes one numbered line of its non-empty fields joined by " / ". The
 * second argument chooses the note's suffix, and the third caps the number of lines but never the
 * number of labels.
 */
#include "trendscope/chart/TitleBlock.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

// Fills every field the title uses except ProgramName and Performer, so each test sets those
// itself.
std::unique_ptr<CProtocol> Make(const std::string& group, const std::string& device) {
    auto p = std::make_unique<CProtocol>();
    p->Group = group;
    p->Device = device;
    p->Detail = "Вал";
    p->Operation = "Закалка";
    p->Note = "прим";
    p->StartText = "05.03.2013 / 14:07:09";
    return p;
}

TEST(TitleBlock, OneProtocolGetsLabelledLines) {
    auto p = Make("Печь 1", "Зона 1");
    p->ProgramName = "7";
    const TitleBlock block = BuildTitleBlock({p.get()}, 0, 100);
    EXPECT_EQ(block.Lines, (std::vector<std::string>{"Печь 1 / Зона 1", "Программа: 7", "Деталь: Вал",
                                                     "Операция: Закалка", "Примечание: прим (рабочая темп.)",
                                                     "Время начала процесса: 05.03.2013 / 14:07:09"}));
    EXPECT_EQ(block.LabelTexts, std::vector<std::string>{""});
    auto bare = std::make_unique<CProtocol>();
    // An empty protocol still yields the note and start-time lines with empty values, while all
    // the other lines are left out.
    EXPECT_EQ(BuildTitleBlock({bare.get()}, 1, 100).Lines,
              (std::vector<std::string>{"Примечание:  (защитная темп.)", "Время начала процесса: "}));
}

TEST(TitleBlock, SeveralProtocolsAreNumbered) {
    auto a = Make("Печь 1", "Зона 1");
    auto b = Make("", "furnace.xls");
    // Clearing b's fields shows that empty fields drop out of the numbered line, and so does the
    // note's suffix when the note is empty.
    b->Detail = b->Operation = b->Note = "";
    b->Performer = "Иванов";
    const TitleBlock block = BuildTitleBlock({a.get(), b.get()}, 1, 100);
    EXPECT_EQ(block.Lines,
              (std::vector<std::string>{
                  "1 - Печь 1 / Зона 1 / Вал / Закалка / прим (защитная темп.) / 05.03.2013 / 14:07:09",
                  "2 - furnace.xls / Иванов / 05.03.2013 / 14:07:09"}));
    EXPECT_EQ(block.LabelTexts, (std::vector<std::string>{"1", "2"}));
}

TEST(TitleBlock, MaxTitleLinesLimitsTheLinesButNotTheNumbers) {
    std::vector<std::unique_ptr<CProtocol>> owned;
    std::vector<const CProtocol*> drawn;
    for (int i = 0; i < 5; ++i) {
        owned.push_back(Make("Г", std::to_string(i)));
        drawn.push_back(owned.back().get());
    }
    const TitleBlock block = BuildTitleBlock(drawn, 0, 2);
    EXPECT_EQ(block.Lines.size(), 2u);
    // Only two lines are kept, yet all five curves are still numbered 1 to 5.
    EXPECT_EQ(block.LabelTexts, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(BuildTitleBlock({}, 0, 100).Lines.empty());
}

}  // namespace
