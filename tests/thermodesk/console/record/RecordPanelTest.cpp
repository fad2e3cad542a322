#include "thermodesk/console/record/RecordPanel.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;
using kernel_testing::ReadUtf8;
using kernel_testing::WriteCp1251Lines;

class RecordPanelTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    ini::ProfileFile settings{dir / "td.ini"};
    RecordPanel panel;
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();

    void SetUp() override { WriteCp1251Lines(settings.Path(), {"[System]", "ReadOnly=0"}); }
};

TEST_F(RecordPanelTest, TypedTextsGoToTheGroupAndAClickFillsThemBack) {
    panel.EditText(kDetailField, "Вал 12", group.get());
    panel.EditText(kNoteField, "проба", group.get());
    EXPECT_EQ(group->Detail.Get(), "Вал 12");
    EXPECT_EQ(group->Note.Get(), "проба");
    auto other = std::make_shared<CGroup>();
    other->Operation.Set("закалка");
    panel.FillFrom(*other);
    EXPECT_EQ(panel.Field(kDetailField).text, "");
    EXPECT_EQ(panel.Field(kOperationField).text, "закалка");
    panel.EditText(kPersonField, "Иванов", nullptr);  // no current group: the combo only
    EXPECT_EQ(panel.Field(kPersonField).text, "Иванов");
}

TEST_F(RecordPanelTest, RunDisablesAndItsEndEmptiesTheUnlockedFields) {
    panel.EditText(kDetailField, "Вал", group.get());
    panel.EditText(kPersonField, "Петров", group.get());
    panel.ToggleLock(kPersonField);
    group->Running.store(true);
    panel.Refresh(group.get());
    EXPECT_FALSE(panel.Enabled());
    EXPECT_EQ(panel.Field(kDetailField).text, "Вал");
    group->Running.store(false);
    panel.Refresh(group.get());
    EXPECT_TRUE(panel.Enabled());
    EXPECT_EQ(panel.Field(kDetailField).text, "");
    EXPECT_EQ(group->Detail.Get(), "");
    EXPECT_EQ(panel.Field(kPersonField).text, "Петров");
    EXPECT_EQ(group->Person.Get(), "Петров");
    panel.Refresh(nullptr);
    EXPECT_TRUE(panel.Enabled());
}

TEST_F(RecordPanelTest, LockGlyphsAllAtFirstThenOnlyChanges) {
    auto glyphs = panel.UpdateLockGlyphs();
    for (const auto& g : glyphs) EXPECT_EQ(g, LockGlyph::Open);
    glyphs = panel.UpdateLockGlyphs();
    for (const auto& g : glyphs) EXPECT_FALSE(g.has_value());
    panel.ToggleLock(kNoteField);
    glyphs = panel.UpdateLockGlyphs();
    EXPECT_EQ(glyphs[kNoteField], LockGlyph::Closed);
    EXPECT_FALSE(glyphs[kDetailField].has_value());
}

TEST_F(RecordPanelTest, HistoryKeepsTheNewestAndTenOlder) {
    for (int i = 1; i <= 11; ++i) {
        panel.EditText(kDetailField, "Деталь " + std::to_string(i), group.get());
        ASSERT_TRUE(panel.SaveHistoryLists(settings));
        ASSERT_TRUE(panel.LoadHistoryLists(settings));
    }
    const auto& history = panel.Field(kDetailField).history;
    ASSERT_EQ(history.size(), 11u);
    EXPECT_EQ(history.front(), "Деталь 11");
    EXPECT_EQ(history.back(), "Деталь 1");
    panel.EditText(kDetailField, "Деталь 12", group.get());
    panel.SaveHistoryLists(settings);
    panel.LoadHistoryLists(settings);
    EXPECT_EQ(panel.Field(kDetailField).history.size(), 11u);
    EXPECT_EQ(panel.Field(kDetailField).history.back(), "Деталь 2");

    panel.EditText(kDetailField, "Деталь 5", group.get());  // an old text comes to the front once
    panel.SaveHistoryLists(settings);
    panel.LoadHistoryLists(settings);
    EXPECT_EQ(panel.Field(kDetailField).history.front(), "Деталь 5");
    EXPECT_EQ(std::count(history.begin(), history.end(), "Деталь 5"), 1);
}

TEST_F(RecordPanelTest, BlankTextsAreNotRememberedAndLocksAreStored) {
    panel.EditText(kOperationField, "   ", group.get());
    panel.ToggleLock(kOperationField);
    ASSERT_TRUE(panel.SaveHistoryLists(settings));
    const std::string file = ReadUtf8(settings.Path());
    EXPECT_EQ(file.find("[Operation]"), std::string::npos) << "an empty history leaves no section: " << file;
    EXPECT_NE(file.find("OperationLock=1"), std::string::npos) << file;
    EXPECT_NE(file.find("DetailLock=0"), std::string::npos) << file;

    RecordPanel loaded;
    ASSERT_TRUE(loaded.LoadHistoryLists(settings));
    EXPECT_TRUE(loaded.Field(kOperationField).locked);
    EXPECT_FALSE(loaded.Field(kDetailField).locked);
}

TEST_F(RecordPanelTest, NoSettingsFileNoHistory) {
    std::filesystem::remove(settings.Path());
    EXPECT_FALSE(panel.SaveHistoryLists(settings));
    EXPECT_FALSE(panel.LoadHistoryLists(settings));
    EXPECT_FALSE(std::filesystem::exists(settings.Path())) << "nothing written";
}

}  // namespace
