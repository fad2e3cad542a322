#include "thermodesk/console/panel/StepCells.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;

StepRecord Step(std::uint16_t setpoint, std::uint16_t hold, std::uint16_t rate) {
    StepRecord record;
    record.Program = 1;
    record.Step = 1;
    record.Setpoint = setpoint;
    record.Hold = hold;
    record.Rate = rate;
    return record;
}

TEST(StepCells, UnitsOfHoldAndRate) {
    const struct {
        std::uint8_t hold, speed;
        const char* holdText;
        const char* rateText;
    } cases[] = {
        {0, 0, "090 ед.", "05.5 °C/ед."},
        {1, 1, "090 cек.", "05.5 °C/сек."},
        {2, 2, "090 мин.", "05.5 °C/мин."},
        {3, 3, "09.0 час.", "05.5 °C/час."},
    };
    for (const auto& c : cases) {
        StepCellTexts cells;
        FormatStepCells(Step(850, 90, 55), c.hold, c.speed, cells);
        EXPECT_EQ(cells[0], "0850 °C");
        EXPECT_EQ(cells[1], c.holdText);
        EXPECT_EQ(cells[2], c.rateText);
    }
    StepCellTexts kept{"a", "b", "c"};
    FormatStepCells(Step(850, 90, 55), 7, 9, kept);
    EXPECT_EQ(kept, (StepCellTexts{"0850 °C", "b", "c"})) << "unknown units leave their cells";
}

class VisibleStepRows : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = console_testing::AddZone(group);
    ProgramGrids grids;
    static constexpr std::uint32_t kNow = 100'000;

    void SetUp() override {
        zone->StepCount.store(16);
        grids.steps.topRow = 1;
        grids.steps.visibleRows = 5;
    }
    void Read(int program, int step, StepRecord record, std::uint32_t at) {
        zone->SetStepRecordAt(program, step, record);
        zone->StampStep(program, step, at);
    }
};

TEST_F(VisibleStepRows, FreshStaleEmptyAndTheEditedRow) {
    Read(2, 1, Step(850, 90, 55), kNow - 2000);
    Read(2, 2, Step(400, 10, 10), kNow - 10'000);  // as old as the validity: stale
    StepRecord empty;
    Read(2, 3, empty, kNow);
    Read(2, 4, Step(100, 1, 1), kNow);
    Read(2, 6, Step(100, 1, 1), kNow);  // out of view
    grids.cells[2] = {"x", "x", "x"};
    grids.cells[4] = {"typing", "", ""};
    grids.steps.editingRow = 4;

    FillVisibleStepRows(*zone, 2, kNow, 10, grids);
    EXPECT_EQ(grids.cells[1], (StepCellTexts{"0850 °C", "090 мин.", "05.5 °C/мин."}));
    EXPECT_EQ(grids.cells[2], (StepCellTexts{}));
    EXPECT_EQ(grids.cells[3], (StepCellTexts{"- - - - -", "- - - - -", "- - - - -"}));
    EXPECT_EQ(grids.cells[4], (StepCellTexts{"typing", "", ""}));
    EXPECT_EQ(grids.cells[6], (StepCellTexts{}));
}

TEST_F(VisibleStepRows, RowsBeyondTheStepCountStayEmpty) {
    zone->StepCount.store(2);
    Read(1, 3, Step(100, 1, 1), kNow);
    FillVisibleStepRows(*zone, 1, kNow, 10, grids);
    EXPECT_EQ(grids.cells[3], (StepCellTexts{}));
}

}  // namespace
