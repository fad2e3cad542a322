#include "thermodesk/console/panel/StepEditor.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;

TEST(LeadingNumber, ReadsTheNumberAndIgnoresWhatFollows) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1200", 1200}, {"  0850 °C", 850}, {"05.5 °C/мин.", 5.5},
        {"-3", -3},     {"+7.25x", 7.25},   {"1e3 ед.", 1000},
        {"2E-1", 0.2},  {".5", 0.5},        {"5.", 5},
        {"12e", 12},    {"абв", 0},         {"", 0},
        {"- 5", 0},     {".", 0},           {"1e999", 1.7976931348623157e308},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

class StepWrite : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = console_testing::AddZone(group);

    StepRecord Cached(std::uint16_t setpoint, std::uint16_t hold, std::uint16_t rate) {
        StepRecord record;
        record.Program = 2;
        record.Step = 4;
        record.Setpoint = setpoint;
        record.Hold = hold;
        record.Rate = rate;
        zone->SetStepRecordAt(2, 4, record);
        return record;
    }
};

TEST_F(StepWrite, ValuesInRangeReplaceTheCacheAndTheRowIsWrittenThenRead) {
    Cached(800, 30, 50);
    WriteStepRow(*zone, 2, 4, {"1200", "045 мин.", "99.94"}, 123'456);
    const StepRecord record = zone->StepRecordAt(2, 4);
    EXPECT_EQ(record.Setpoint, 1200);
    EXPECT_EQ(record.Hold, 45);
    EXPECT_EQ(record.Rate, 999);
    EXPECT_EQ(zone->Cache().ReadTime(2, 4), 123'456u);
    EXPECT_EQ(zone->Queue().Snapshot(), (std::vector<CCommand>{{kWriteStep, 2, 4}, {kReadStep, 2, 4}}));
}

TEST_F(StepWrite, ValuesOutOfRangeKeepTheCachedOnes) {
    const struct {
        const char* name;
        StepCellTexts cells;
    } cases[] = {
        {"too hot, too long, too fast", {"2500", "1000", "99.95"}},
        {"negative", {"-1", "-1", "-0.1"}},
    };
    for (const auto& c : cases) {
        Cached(800, 30, 50);
        WriteStepRow(*zone, 2, 4, c.cells, 1);
        const StepRecord record = zone->StepRecordAt(2, 4);
        EXPECT_EQ(record.Setpoint, 800) << c.name;
        EXPECT_EQ(record.Hold, 30) << c.name;
        EXPECT_EQ(record.Rate, 50) << c.name;
    }
}

TEST_F(StepWrite, TextThatIsNoNumberWritesZero) {
    Cached(800, 30, 50);
    WriteStepRow(*zone, 2, 4, {"abc", "", "?"}, 1);
    EXPECT_EQ(zone->StepRecordAt(2, 4), (StepRecord{2, 4, 0, 0, 0}));
}

TEST_F(StepWrite, HoursAreKeptInTenthsAndUnknownUnitsLeaveTheHold) {
    Cached(800, 30, 50);
    zone->HoldUnit.store(3);
    WriteStepRow(*zone, 2, 4, {"800", "09.9 час.", "5"}, 1);
    EXPECT_EQ(zone->StepRecordAt(2, 4).Hold, 99);
    WriteStepRow(*zone, 2, 4, {"800", "100 час.", "5"}, 1);
    EXPECT_EQ(zone->StepRecordAt(2, 4).Hold, 99) << "1000 tenths is out of range";
    zone->HoldUnit.store(7);
    WriteStepRow(*zone, 2, 4, {"800", "5", "5"}, 1);
    EXPECT_EQ(zone->StepRecordAt(2, 4).Hold, 99);
}

TEST_F(StepWrite, ANeverReadRecordGetsItsProgramAndStepNumbers) {
    WriteStepRow(*zone, 3, 7, {"100", "1", "1"}, 1);
    const StepRecord record = zone->StepRecordAt(3, 7);
    EXPECT_EQ(record.Program, 3);
    EXPECT_EQ(record.Step, 7);
}

}  // namespace
