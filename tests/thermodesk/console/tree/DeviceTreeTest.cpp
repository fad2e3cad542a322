#include "thermodesk/console/tree/DeviceTree.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"
#include "thermodesk/console/tree/TreeRefresh.h"
#include "thermodesk/console/tree/TreeStatus.h"

namespace {

using namespace thermodesk;
using console_testing::AddSection;
using console_testing::AddZone;
using console_testing::Answer;

std::vector<std::string> Captions(const std::vector<std::unique_ptr<TreeItem>>& items) {
    std::vector<std::string> captions;
    for (const auto& item : items) {
        captions.push_back(item->group ? item->group->Caption.Get() : item->device->Caption.Get());
    }
    return captions;
}

class DeviceTreeTest : public ::testing::Test {
  protected:
    std::vector<std::shared_ptr<CGroup>> groups;
    std::vector<std::shared_ptr<CDevice>> devices;
    DeviceTree tree;

    std::shared_ptr<CGroup> Group(const std::string& caption, bool expanded = false) {
        auto group = std::make_shared<CGroup>();
        group->Caption.Set(caption);
        group->Expanded.store(expanded);
        groups.push_back(group);
        return group;
    }
    std::shared_ptr<CDevice> Zone(const std::shared_ptr<CGroup>& group, const std::string& caption) {
        auto zone = AddZone(group);
        zone->Caption.Set(caption);
        devices.push_back(zone);
        return zone;
    }
    std::shared_ptr<CDevice> Section(const std::shared_ptr<CDevice>& zone, const std::string& caption) {
        auto section = AddSection(zone);
        section->Caption.Set(caption);
        devices.push_back(section);
        return section;
    }
};

TEST_F(DeviceTreeTest, BuildsGroupsZonesAndSectionsWithHandlesAndExpansion) {
    auto a = Group("A", true);
    auto b = Group("B");
    auto z1 = Zone(a, "Z1");
    Section(z1, "S1");
    z1->Expanded.store(true);
    Zone(b, "Z3");
    Zone(a, "Z2");
    tree.Build(groups, devices);

    ASSERT_EQ(tree.GroupCount(), 2);
    EXPECT_EQ(Captions(tree.Roots()), (std::vector<std::string>{"A", "B"}));
    const TreeItem& groupA = *tree.Roots()[0];
    EXPECT_TRUE(groupA.expanded);
    EXPECT_FALSE(tree.Roots()[1]->expanded);
    EXPECT_EQ(Captions(groupA.children), (std::vector<std::string>{"Z1", "Z2"}));
    EXPECT_EQ(Captions(groupA.children[0]->children), (std::vector<std::string>{"S1"}));
    EXPECT_TRUE(groupA.children[0]->expanded);
    EXPECT_EQ(groupA.children[0]->children[0]->Level(), kSectionLevel);
    EXPECT_EQ(groupA.image, -1);

    EXPECT_EQ(tree.Find(a->TreeNode.load()), &groupA);
    EXPECT_EQ(tree.Find(z1->TreeNode.load())->device, z1);
    EXPECT_EQ(tree.Find(kNoTreeNode), nullptr);
}

TEST_F(DeviceTreeTest, MovesOnePlaceAmongSiblingsAndNeverPastTheEnds) {
    auto g = Group("G");
    for (const char* name : {"1", "2", "3", "4", "5"}) Zone(g, name);
    tree.Build(groups, devices);
    auto& zones = tree.Roots()[0]->children;

    EXPECT_TRUE(tree.MoveDown(*zones[0]));
    EXPECT_EQ(Captions(zones), (std::vector<std::string>{"2", "1", "3", "4", "5"}));
    EXPECT_FALSE(tree.MoveDown(*zones[4]));
    EXPECT_FALSE(tree.MoveUp(*zones[0]));
    EXPECT_TRUE(tree.MoveUp(*zones[4]));
    EXPECT_EQ(Captions(zones), (std::vector<std::string>{"2", "1", "3", "5", "4"}));
    EXPECT_FALSE(tree.MoveUp(*tree.Roots()[0]));
}

TEST_F(DeviceTreeTest, OrderFollowsTheTreeAndCarriesTheExpansion) {
    auto a = Group("A");
    auto b = Group("B");
    auto z1 = Zone(a, "Z1");
    auto s1 = Section(z1, "S1");
    auto z2 = Zone(a, "Z2");
    tree.Build(groups, devices);
    tree.MoveDown(*tree.Roots()[0]);
    tree.Roots()[1]->expanded = true;
    tree.Find(z1->TreeNode.load())->expanded = true;
    tree.MoveUp(*tree.Find(z2->TreeNode.load()));

    const TreeOrder order = tree.Order();
    ASSERT_EQ(order.groups.size(), 2u);
    EXPECT_EQ(order.groups[0].group, b);
    EXPECT_EQ(order.groups[1].group, a);
    ASSERT_EQ(order.groups[1].zones.size(), 2u);
    EXPECT_EQ(order.groups[1].zones[0].device, z2);
    EXPECT_EQ(order.groups[1].zones[1].device, z1);
    EXPECT_EQ(order.groups[1].zones[1].sections, (std::vector<std::shared_ptr<CDevice>>{s1}));
    EXPECT_TRUE(a->Expanded.load());
    EXPECT_TRUE(z1->Expanded.load());
    EXPECT_FALSE(b->Expanded.load());
}

TEST_F(DeviceTreeTest, RemovingANodeForgetsItsSubtree) {
    auto a = Group("A");
    auto z1 = Zone(a, "Z1");
    auto s1 = Section(z1, "S1");
    tree.Build(groups, devices);
    const auto revision = tree.Revision();
    tree.Remove(*tree.Find(z1->TreeNode.load()));
    EXPECT_TRUE(tree.Roots()[0]->children.empty());
    EXPECT_EQ(tree.Find(z1->TreeNode.load()), nullptr);
    EXPECT_EQ(tree.Find(s1->TreeNode.load()), nullptr);
    EXPECT_NE(tree.Revision(), revision);
}

TEST_F(DeviceTreeTest, RefreshWritesTextsImagesAndReportsStateChangesOnce) {
    auto a = Group("Печь");
    auto z1 = Zone(a, "Зона (%T)");
    auto z2 = Zone(a, "Z2");
    tree.Build(groups, devices);
    Answer(*z1, 850);
    Answer(*z2, 20);

    EXPECT_TRUE(RefreshTreeNodes(tree, groups, devices));
    const TreeItem& zoneNode = *tree.Find(z1->TreeNode.load());
    EXPECT_EQ(zoneNode.text, "Зона (850.0 °С)");
    EXPECT_EQ(zoneNode.image, 1);
    EXPECT_EQ(tree.Find(z2->TreeNode.load())->image, 2);
    EXPECT_EQ(tree.Roots()[0]->image, 0);
    EXPECT_EQ(tree.Roots()[0]->text, "Печь");
    EXPECT_EQ(a->StatusIcon.load(), kStatusIdle);
    EXPECT_FALSE(RefreshTreeNodes(tree, groups, devices)) << "nothing changed";

    Answer(*z1, 850, kPhaseHeating);
    EXPECT_TRUE(RefreshTreeNodes(tree, groups, devices));
    EXPECT_EQ(a->StatusIcon.load(), kStatusMixed);
    EXPECT_TRUE(a->Running.load());

    tree.Roots()[0]->expanded = true;
    EXPECT_TRUE(RefreshTreeNodes(tree, groups, devices)) << "a group's expansion counts as a change";
    EXPECT_TRUE(a->Expanded.load());

    const auto icons = TreeIcons(groups, devices);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0], (TreeIcon{kStatusMixed, std::nullopt}));
    EXPECT_EQ(icons[1], (TreeIcon{kStatusRunning, kDefaultDeviceColor}));
}

}  // namespace
