#include "thermodesk/console/panel/StartStop.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;
using Commands = std::vector<CCommand>;

class StartStop : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> first = console_testing::AddZone(group);
    std::shared_ptr<CDevice> second = console_testing::AddZone(group);
    ProgramGrids grids;

    void SetUp() override {
        grids.MoveProgram(3);
        grids.MoveStep(2);
        grids.programs.selectionActive = 1;
        grids.steps.selectionActive = 1;
    }
};

TEST_F(StartStop, DeviceGetsStartThenStateRead) {
    EXPECT_TRUE(StartPrograms(first.get(), nullptr, grids, true));
    EXPECT_EQ(first->Queue().Snapshot(), (Commands{{kStart, 3, 2}, {kReadStateAfterStartStop, 3, 2}}));
    EXPECT_EQ(second->Queue().Count(), 0);
}

TEST_F(StartStop, GroupStartsEveryWorkZoneFromTheLast) {
    auto section = console_testing::AddSection(first);
    EXPECT_TRUE(StartPrograms(nullptr, group.get(), grids, true));
    EXPECT_EQ(first->Queue().Snapshot(), (Commands{{kStart, 3, 2}, {kReadStateAfterStartStop, 3, 2}}));
    EXPECT_EQ(second->Queue().Snapshot(), first->Queue().Snapshot());
    EXPECT_EQ(section->Queue().Count(), 0) << "sections are started through their zone";
}

TEST_F(StartStop, NothingWithoutAChosenStepOrWhileDisabled) {
    EXPECT_FALSE(StartPrograms(first.get(), nullptr, grids, false));
    grids.steps.selectionActive = 0;
    EXPECT_EQ(ChosenInGrids(grids).step, 0);
    EXPECT_FALSE(StartPrograms(first.get(), nullptr, grids, true));
    EXPECT_EQ(first->Queue().Count(), 0);
}

TEST(StartQuestion, NamesProgramStepAndCaption) {
    EXPECT_EQ(StartQuestion({3, 12}, "Печь 1"), "Пуск программы 03 со ступени 12 на «Печь 1»?");
}

TEST_F(StartStop, StopForDeviceAndGroup) {
    EXPECT_FALSE(StopPrograms(first.get(), nullptr, false));
    EXPECT_EQ(first->Queue().Count(), 0);
    EXPECT_TRUE(StopPrograms(nullptr, group.get(), true));
    const Commands stop{{kStop, 0, 0}, {kReadStateAfterStartStop, 0, 0}};
    EXPECT_EQ(first->Queue().Snapshot(), stop);
    EXPECT_EQ(second->Queue().Snapshot(), stop);
}

}  // namespace
