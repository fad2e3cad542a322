/*
 * Tests the group settings presenter on the fixture plant: the texts it shows, and how the limits
 * refuse entries and bring back the previous text. A new graph speed on Ok empties the group
 * history of the group's work zones and sets their group rate. Heating sections and every device
 * history stay as they were. Ok saves the plant once through the fixture host.
 */
#include "thermodesk/console/dialogs/GroupSettingsPresenter.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/dialogs/PlantDialogFixture.h"

namespace {

using namespace thermodesk;
using namespace thermodesk::dialogs;
using F = GroupField;

class GroupDialog : public dialogs_testing::PlantFile {
  protected:
    GroupSettingsPresenter dialog;

    std::string Enter(F field, const std::string& typed) {
        dialog.Type(field, typed);
        dialog.Leave(field);
        return dialog.Text(field);
    }
};

TEST_F(GroupDialog, ShowsPlainNumbers) {
    plant.groups[0]->GraphMin.store(0.5f);
    dialog.Show(plant.groups[0]);
    EXPECT_EQ(dialog.Text(F::Caption), "Печь 1");
    EXPECT_EQ(dialog.Text(F::GraphMin), "0.5");
    EXPECT_EQ(dialog.Text(F::GraphMax), "1000");
    EXPECT_EQ(dialog.Text(F::GraphSpd), "60");
    EXPECT_FALSE(dialog.SpeedWarning());
    // The group's minimum and maximum take four characters and the speed five.
    EXPECT_EQ(dialog.MaxLength(F::GraphMin), 4u);
    EXPECT_EQ(dialog.MaxLength(F::GraphMax), 4u);
    EXPECT_EQ(dialog.MaxLength(F::GraphSpd), 5u);

    // Show with no group leaves the last texts in place.
    dialog.Show(nullptr);
    EXPECT_EQ(dialog.Text(F::Caption), "Печь 1") << "nothing filled without a group";
}

TEST_F(GroupDialog, LimitsAndRestore) {
    dialog.Show(plant.groups[0]);
    // 1000 equals the maximum, so it is refused and 0 comes back.
    EXPECT_EQ(Enter(F::GraphMin, "1000"), "0") << "not below the maximum";
    EXPECT_EQ(Enter(F::GraphMin, "999"), "999");
    // The maximum 999 would equal the minimum just accepted, so 1000 stays.
    EXPECT_EQ(Enter(F::GraphMax, "999"), "1000");
    EXPECT_EQ(Enter(F::GraphMax, "1499"), "1499");
    // Five characters are refused by the typing itself.
    dialog.Type(F::GraphMax, "15000");
    EXPECT_EQ(dialog.Text(F::GraphMax), "1499") << "four characters";
    // 1500 is excluded from the maximum.
    EXPECT_EQ(Enter(F::GraphMax, "1500"), "1499");
    // Speed 0 is refused and 60 comes back.
    EXPECT_EQ(Enter(F::GraphSpd, "0"), "60");
    EXPECT_EQ(Enter(F::GraphSpd, "99999"), "99999");
}

TEST_F(GroupDialog, ANewSpeedResetsTheGroupHistoryOfEveryWorkZoneOnly) {
    auto group = plant.groups[0];
    CState state;
    for (const auto& device : plant.devices) {
        // Fills both histories of every device, the heating section included.
        for (int i = 0; i < 600; ++i) device->Graph().SampleGraph(state);
    }
    const int sectionSamples = Section()->Graph().GroupHistory().count;
    ASSERT_GT(sectionSamples, 0);

    dialog.Show(group);
    dialog.Type(F::GraphSpd, "120");
    EXPECT_TRUE(dialog.SpeedWarning());
    // Leave accepts 120 before Ok. The caption is only typed, and Ok still takes it.
    dialog.Leave(F::GraphSpd);
    dialog.Type(F::Caption, "Печь №1");
    dialog.Ok(*this);
    EXPECT_EQ(group->GraphSpd.load(), 120);
    EXPECT_EQ(group->Caption.Get(), "Печь №1");
    for (const auto& zone : {Zone1(), Zone2()}) {
        EXPECT_EQ(zone->Graph().GroupHistory().count, 0);
        EXPECT_EQ(zone->Graph().GroupRate(), 120u);
        EXPECT_GT(zone->Graph().DeviceHistory().count, 0) << "the device history stays";
    }
    EXPECT_EQ(Section()->Graph().GroupHistory().count, sectionSamples);
    EXPECT_EQ(Section()->Graph().GroupRate(), 60u);
    EXPECT_EQ(saves, 1);
    // The group's keys are written in this order with the new caption and speed.
    EXPECT_NE(Saved().find("Caption=Печь №1\nExpanded=1\nGraphMin=0\nGraphMax=1000\nGraphSpd=120\n"),
              std::string::npos);
}

TEST_F(GroupDialog, AGroupWithoutWorkZonesTakesANewSpeedAndShowsItNextTime) {
    // Group 1 has no devices.
    auto empty = plant.groups[1];
    dialog.Show(empty);
    EXPECT_EQ(Enter(F::GraphSpd, "30"), "30");
    EXPECT_EQ(Enter(F::GraphMin, "100"), "100");
    dialog.Ok(*this);
    EXPECT_EQ(empty->GraphSpd.load(), 30);
    EXPECT_EQ(empty->GraphMin.load(), 100.0f);

    dialog.Show(plant.groups[0]);
    // Showing and cancelling another group in between does not lose the empty group's values.
    dialog.Cancel();
    dialog.Show(empty);
    EXPECT_EQ(dialog.Text(F::GraphSpd), "30");
    EXPECT_EQ(dialog.Text(F::GraphMin), "100");
}

}  // namespace
