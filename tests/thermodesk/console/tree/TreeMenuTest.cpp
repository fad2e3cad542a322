/*
 * Checks the pure functions behind the tree's context menu and keys: which add caption and which
 * items are enabled or shown for a node, which action a key gives, and whether a pointer position
 * falls on an item's text. The fixture builds a tree from one group holding a work zone with one
 * section, then finds each node again through the handle that Build stored in the object's
 * TreeNode field.
 */
#include "thermodesk/console/tree/TreeMenu.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;

class TreeMenuTest : public ::testing::Test {
  public:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = console_testing::AddZone(group);
    std::shared_ptr<CDevice> section = console_testing::AddSection(zone);
    DeviceTree tree;
    TreeItem* groupNode = nullptr;
    TreeItem* zoneNode = nullptr;
    TreeItem* sectionNode = nullptr;

    void SetUp() override {
        tree.Build({group}, {zone, section});
        groupNode = tree.Find(group->TreeNode.load());
        zoneNode = tree.Find(zone->TreeNode.load());
        sectionNode = tree.Find(section->TreeNode.load());
    }
};

TEST_F(TreeMenuTest, ItemsAndCaptionsByLevel) {
    const struct {
        const char* name;
        // A pointer to one of the fixture's node members, read through this in the loop, so one
        // table covers all three levels.
        TreeItem* TreeMenuTest::*node;
        int groups;
        const char* add;
        bool addOn, deleteOn, switchShown;
    } cases[] = {
        {"single group", &TreeMenuTest::groupNode, 1, kAddWorkZoneCaption, true, false, false},
        {"one of two groups", &TreeMenuTest::groupNode, 2, kAddWorkZoneCaption, true, true, false},
        {"work zone", &TreeMenuTest::zoneNode, 1, kAddSectionCaption, true, true, true},
        {"heating section", &TreeMenuTest::sectionNode, 1, kAddSectionCaption, false, true, true},
    };
    // Delete is off for the only group and on once there are two; a section shows the section
    // caption but cannot take a device.
    for (const auto& c : cases) {
        const TreeMenuView view = TreeMenuFor(this->*c.node, c.groups, true);
        EXPECT_EQ(view.addDeviceCaption, c.add) << c.name;
        EXPECT_EQ(view.addDeviceEnabled, c.addOn) << c.name;
        EXPECT_EQ(view.deleteEnabled, c.deleteOn) << c.name;
        EXPECT_EQ(view.switchVisible, c.switchShown) << c.name;
        EXPECT_TRUE(view.editEnabled) << c.name;
    }
}

// The switch caption follows the device's Enabled flag; with false as the last argument edit is
// disabled, and a null node disables delete.
TEST_F(TreeMenuTest, SwitchCaptionFollowsTheEnabledFlagAndEditWaitsForTheDialogs) {
    EXPECT_EQ(TreeMenuFor(zoneNode, 1, false).switchCaption, kDisableDeviceCaption);
    zone->Enabled.store(false);
    EXPECT_EQ(TreeMenuFor(zoneNode, 1, false).switchCaption, kEnableDeviceCaption);
    EXPECT_FALSE(TreeMenuFor(zoneNode, 1, false).editEnabled);
    EXPECT_FALSE(TreeMenuFor(nullptr, 1, true).deleteEnabled);
}

TEST_F(TreeMenuTest, KeysOnGroupsAndZonesOnly) {
    // Delete acts on a group only while another group remains and not on a section; Enter opens
    // the group or device editor for a group or zone; any other key code, such as 65, gives no
    // action.
    EXPECT_EQ(TreeKeyFor(kDeleteKey, groupNode, 1), TreeKeyAction::None);
    EXPECT_EQ(TreeKeyFor(kDeleteKey, groupNode, 2), TreeKeyAction::Delete);
    EXPECT_EQ(TreeKeyFor(kDeleteKey, zoneNode, 1), TreeKeyAction::Delete);
    EXPECT_EQ(TreeKeyFor(kDeleteKey, sectionNode, 1), TreeKeyAction::None);
    EXPECT_EQ(TreeKeyFor(kEnterKey, groupNode, 1), TreeKeyAction::EditGroup);
    EXPECT_EQ(TreeKeyFor(kEnterKey, zoneNode, 1), TreeKeyAction::EditDevice);
    EXPECT_EQ(TreeKeyFor(kEnterKey, sectionNode, 1), TreeKeyAction::None);
    EXPECT_EQ(TreeKeyFor(65, zoneNode, 1), TreeKeyAction::None);
}

// The first value must lie strictly between the other two: 10 and 50 equal the edges and are off
// the text, 11 and 49 are on it.
TEST(PointerOnText, StrictlyBetweenTheEdges) {
    EXPECT_FALSE(PointerOnText(10, 10, 50));
    EXPECT_TRUE(PointerOnText(11, 10, 50));
    EXPECT_TRUE(PointerOnText(49, 10, 50));
    EXPECT_FALSE(PointerOnText(50, 10, 50));
}

}  // namespace
