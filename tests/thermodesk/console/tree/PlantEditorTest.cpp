/*
 * Checks that the tree editor's add, delete, switch, move and save actions change the kernel's
 * group and device lists and the device tree together. Each test writes a settings file and a
 * two-group plant file in CP1251 into a temporary folder. It then builds a kernel over an
 * in-process channel to a simulated plant, builds the tree from the kernel's group and device
 * snapshots, and hands both kernel and tree to the editor. The starting plant is a first group
 * with one work zone at address 16 and a second group with no devices.
 */
#include "thermodesk/console/tree/PlantEditor.h"

#include <gtest/gtest.h>

#include "plantsim/model/InProcessChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"

namespace {

using namespace thermodesk;
using kernel_testing::ReadUtf8;
using kernel_testing::WriteCp1251Lines;

class PlantEditorTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    // Declared before the kernel, which is given its address, so members destroyed in reverse
    // order leave the log alive for as long as the kernel.
    kernel_testing::RecordingLog log;
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    std::unique_ptr<CKernel> kernel;
    DeviceTree tree;
    std::unique_ptr<PlantEditor> editor;

    void SetUp() override {
        WriteCp1251Lines(dir / "td.ini", {"[System]", "ByteTime=20"});
        // GraphSpd=30 on the first group is the group rate a new zone reads below; Address=16 is
        // the 0x10 a new zone also gets.
        WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "Caption=Печь", "GraphSpd=30", "[Group0_Device0]",
                                               "Caption=Зона", "Address=16", "[Group1]", "Caption=Пусто"});
        KernelSetup setup;
        setup.settingsFile = dir / "td.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::make_unique<plantsim::InProcessChannel>(plant);
        setup.log = &log;
        kernel = std::make_unique<CKernel>(std::move(setup));
        // The tree is built after the kernel has loaded, so its roots follow the file's group
        // order: root 0 is the first group, root 1 the empty one.
        tree.Build(kernel->Groups().Snapshot(), kernel->Devices().Snapshot());
        editor = std::make_unique<PlantEditor>(*kernel, tree, timekeeping::SystemWall());
    }

    TreeItem& Root(int i) { return *tree.Roots()[static_cast<std::size_t>(i)]; }
};

TEST_F(PlantEditorTest, NewGroupHasItsDefaultsAndGoesLast) {
    // The new group is appended after the two loaded ones, so it is root 2, and the kernel's third
    // group is the very object the node points at.
    TreeItem& node = editor->AddGroup();
    EXPECT_EQ(&node, &Root(2));
    EXPECT_TRUE(node.expanded);
    EXPECT_EQ(node.image, -1);
    const auto& group = *node.group;
    EXPECT_EQ(group.Caption.Get(), "Группа устройств");
    EXPECT_EQ(group.GraphMin.load(), 0.0f);
    EXPECT_EQ(group.GraphMax.load(), 1000.0f);
    EXPECT_EQ(group.GraphSpd.load(), 60);
    EXPECT_EQ(group.PrtclDir.Get(), "./протоколы/");
    EXPECT_EQ(group.PrtclPer.load(), 60);
    EXPECT_EQ(kernel->Groups().Count(), 3);
    EXPECT_EQ(kernel->Groups().At(2).value_or(nullptr), node.group);
}

TEST_F(PlantEditorTest, NewWorkZoneAndSectionCarryTheirDefaults) {
    // Under a group node a work zone is created; its address stays at the default 0x10 though the
    // loaded zone already uses it, and its group rate of 30 comes from the group while its own
    // rate is 60.
    TreeItem* zoneNode = editor->AddDevice(Root(0));
    ASSERT_NE(zoneNode, nullptr);
    const auto zone = zoneNode->device;
    EXPECT_TRUE(zone->IsWorkZone());
    EXPECT_EQ(zone->Caption.Get(), "Рабочая зона (%T)");
    EXPECT_EQ(zone->Address(), 0x10) << "even though 0x10 is taken";
    EXPECT_EQ(zone->Graph().GraphMax(), 1000.0f);
    EXPECT_EQ(zone->Graph().DeviceRate(), 60u);
    EXPECT_EQ(zone->Graph().GroupRate(), 30u) << "the group's speed";
    EXPECT_EQ(zone->Color.load(), 255);
    EXPECT_EQ(zone->Protocol().PrtclPer(), 60u);
    EXPECT_EQ(zone->HoldUnit.load(), 2);
    EXPECT_EQ(zone->SystemOPC.Get(), "System");
    EXPECT_EQ(zone->WorkZone.load(), 1);
    EXPECT_EQ(zone->HeatSection.load(), 0);
    EXPECT_TRUE(Root(0).expanded);
    EXPECT_EQ(Root(0).children.back().get(), zoneNode);
    EXPECT_EQ(Root(0).group->Devices().Count(), 2);

    // A section copies its zone's address when created, so moving the zone to 0x22 first shows up
    // as 0x22 on the section.
    zone->SetAddress(0x22);
    TreeItem* sectionNode = editor->AddDevice(*zoneNode);
    ASSERT_NE(sectionNode, nullptr);
    const auto section = sectionNode->device;
    EXPECT_FALSE(section->IsWorkZone());
    EXPECT_EQ(section->Caption.Get(), "Нагревательная секция (%T)");
    EXPECT_EQ(section->Address(), 0x22);
    EXPECT_EQ(section->HeatSection.load(), 1);
    EXPECT_EQ(section->WorkZone.load(), 0);
    EXPECT_EQ(section->Unit.Get(), "°С");
    EXPECT_EQ(section->Parent(), zone);
    EXPECT_EQ(zone->Sections().Count(), 1);
    EXPECT_TRUE(zoneNode->expanded);
    // The loaded zone, the new zone and its section.
    EXPECT_EQ(kernel->Devices().Count(), 3);

    EXPECT_EQ(editor->AddDevice(*sectionNode), nullptr) << "nothing under a heating section";
    EXPECT_EQ(kernel->Devices().Count(), 3);
}

TEST_F(PlantEditorTest, DeleteAsksByLevelAndUnlinksTheSubtree) {
    TreeItem& zoneNode = *Root(0).children[0];
    TreeItem* sectionNode = editor->AddDevice(zoneNode);
    EXPECT_EQ(PlantEditor::DeleteQuestion(Root(0)), "Вы действительно хотите удалить группу?");
    EXPECT_EQ(PlantEditor::DeleteQuestion(zoneNode), "Вы действительно хотите удалить рабочую зону?");
    EXPECT_EQ(PlantEditor::DeleteQuestion(*sectionNode),
              "Вы действительно хотите удалить нагревательную секцию?");

    // Deleting group 0 takes its zone and the new section with it; the remaining roots shift down,
    // so Root(0) is now the empty group.
    const auto group = Root(0).group;
    editor->Delete(Root(0));
    EXPECT_EQ(kernel->Groups().Count(), 1);
    EXPECT_EQ(kernel->Devices().Count(), 0);
    EXPECT_EQ(tree.GroupCount(), 1);
    EXPECT_EQ(Root(0).group->Caption.Get(), "Пусто");
    EXPECT_FALSE(kernel->Groups().Contains(group));
}

TEST_F(PlantEditorTest, SwitchInvertsEnabledAndForgetsTheCounts) {
    TreeItem& zoneNode = *Root(0).children[0];
    zoneNode.device->ProgramCount.store(16);
    zoneNode.device->StepCount.store(16);
    // Switching a zone turns it off and zeroes its program and step counts; a group node is left
    // alone, so the next switch turns the zone back on.
    editor->Switch(zoneNode);
    EXPECT_FALSE(zoneNode.device->Enabled.load());
    EXPECT_EQ(zoneNode.device->ProgramCount.load(), 0);
    EXPECT_EQ(zoneNode.device->StepCount.load(), 0);
    editor->Switch(Root(0));  // a group: nothing
    editor->Switch(zoneNode);
    EXPECT_TRUE(zoneNode.device->Enabled.load());
}

TEST_F(PlantEditorTest, SaveWritesTheTreeOrder) {
    // Moving the first group down swaps the roots, and Save numbers sections by tree order, so the
    // empty group becomes Group0 and the zone is written as Group1_Device0 with its group.
    editor->MoveDown(Root(0));
    ASSERT_TRUE(editor->Save());
    const std::string saved = ReadUtf8(dir / "Devices.set");
    const auto empty = saved.find("[Group0]\r\nCaption=Пусто");
    const auto furnace = saved.find("[Group1]\r\nCaption=Печь");
    EXPECT_NE(empty, std::string::npos) << saved;
    EXPECT_NE(furnace, std::string::npos) << saved;
    EXPECT_NE(saved.find("[Group1_Device0]\r\nCaption=Зона"), std::string::npos) << saved;
}

}  // namespace
