/*
 * Tests the device settings presenter on the fixture plant. It checks the texts and view flags
 * shown for a work zone or a heating section under each protocol. It also checks how each field is
 * validated on leaving and brought back when refused, and when the speed warning shows. For Ok it
 * checks what changes on the device, its graph, queue and step cache, and in the saved file. The
 * fixture itself is the PlantEditHost passed to Ok, counting saves, icon rebuilds and grid resets.
 */
#include "thermodesk/console/dialogs/DeviceSettingsPresenter.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/dialogs/PlantDialogFixture.h"

namespace {

using namespace thermodesk;
using namespace thermodesk::dialogs;
using dialogs_testing::Joined;
using dialogs_testing::kPlantLines;
using F = DeviceField;

// Fixed at 5000 ms, so step ages measured after Ok are known.
class FixedCounter final : public timekeeping::MillisecondCounter {
  public:
    std::uint32_t NowMs() const override { return 5000; }
};

class DeviceDialog : public dialogs_testing::PlantFile {
  protected:
    FixedCounter counter;
    // One presenter is reused across several Show calls in a test, so it can carry texts from a
    // previous use.
    DeviceSettingsPresenter dialog{counter};

    // Types into a field and leaves it; the text it then holds.
    std::string Enter(F field, const std::string& typed) {
        dialog.Type(field, typed);
        dialog.Leave(field);
        return dialog.Text(field);
    }
};

TEST_F(DeviceDialog, ShowsAWorkZoneWithTheDirectProtocol) {
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    // The caption is shown with its %T placeholder unchanged.
    EXPECT_EQ(dialog.Text(F::Caption), "Зона 1 (%T)");
    // Address 16 from the file is shown as hex text.
    EXPECT_EQ(dialog.Text(F::Address), "10");
    EXPECT_EQ(dialog.Text(F::OpcSystem), "System");
    // GraphMin 0 is shown with four decimals, while GraphMax and GraphSpd show none.
    EXPECT_EQ(dialog.Text(F::GraphMin), "0.0000");
    EXPECT_EQ(dialog.Text(F::GraphMax), "1000");
    EXPECT_EQ(dialog.Text(F::GraphSpd), "60");
    EXPECT_EQ(dialog.Text(F::ProtocolDir), "./протоколы/");
    EXPECT_EQ(dialog.Text(F::ProtocolPeriod), "10");
    const DeviceSettingsView& v = dialog.View();
    // A work zone gets height 356, and a section gets 398 with its extra rows.
    EXPECT_EQ(v.outerHeight, 356);
    EXPECT_FALSE(v.sectionRows);
    EXPECT_TRUE(v.addressPanel);
    EXPECT_TRUE(v.addressEditable);
    EXPECT_FALSE(v.numberListEnabled);
    EXPECT_TRUE(v.advancedEnabled);
    EXPECT_EQ(v.numberLabel, "Рабочая зона");
    // Work zones 1 to 4 are offered, and WorkZone=1 selects index 0, so the index is the number
    // minus one.
    EXPECT_EQ(v.numberItems, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(v.numberIndex, 0);
    // The colour is the file's Color value.
    EXPECT_EQ(v.color, 255);
    EXPECT_TRUE(v.loggingEnabled);
    EXPECT_TRUE(v.showTempDigits);
    EXPECT_FALSE(v.speedWarning);
    // A caption has no length limit, reported as 0.
    EXPECT_EQ(dialog.MaxLength(F::GraphMin), 5u);
    EXPECT_EQ(dialog.MaxLength(F::GraphSpd), 5u);
    EXPECT_EQ(dialog.MaxLength(F::ProtocolPeriod), 5u);
    EXPECT_EQ(dialog.MaxLength(F::Unit), 7u);
    EXPECT_EQ(dialog.MaxLength(F::Caption), 0u);

    dialog.Show(Zone2(), ProtocolKind::Dorvi);
    // Zone 2's GraphMin 100 shows one decimal, unlike zone 1's four.
    EXPECT_EQ(dialog.Text(F::GraphMin), "100.0");
    EXPECT_EQ(dialog.Text(F::GraphMax), "1200") << "%.0f of 1200.5";
    // WorkZone=3 gives index 2.
    EXPECT_EQ(dialog.View().numberIndex, 2);
    EXPECT_FALSE(dialog.View().loggingEnabled);
}

TEST_F(DeviceDialog, ShowsAHeatingSectionWithItsWorkZonesAddressLocked) {
    Zone1()->SystemOPC.Set("Печь1");
    // A section shows the address and OPC system of its work zone, so the name set on zone 1
    // appears here.
    dialog.Show(Section(), ProtocolKind::TavirOpc);
    const DeviceSettingsView& v = dialog.View();
    EXPECT_EQ(v.outerHeight, 398);
    EXPECT_TRUE(v.sectionRows);
    EXPECT_FALSE(v.addressEditable);
    EXPECT_TRUE(v.numberListEnabled);
    EXPECT_FALSE(v.advancedEnabled);
    EXPECT_EQ(v.numberLabel, "Нагревательная секция");
    EXPECT_EQ(v.numberItems.size(), 8u);
    // HeatSection=2 gives index 1 among eight section numbers.
    EXPECT_EQ(v.numberIndex, 1);
    EXPECT_FALSE(v.showTempDigits);
    EXPECT_EQ(dialog.Text(F::Unit), "°С");
    EXPECT_EQ(dialog.Text(F::Address), "10");
    EXPECT_EQ(dialog.Text(F::OpcSystem), "Печь1") << "the work zone's";

    // Section number 0 has no item in the list, so nothing is selected.
    Section()->HeatSection.store(0);
    dialog.Show(Section(), ProtocolKind::Opc);
    EXPECT_EQ(dialog.View().numberIndex, -1);
    EXPECT_FALSE(dialog.View().addressPanel) << "the OPC system panel instead";
}

TEST_F(DeviceDialog, EveryLimitAtItsBoundaries) {
    // One typed value per row, with whether the field keeps it on leaving.
    struct Case {
        F field;
        const char* other;  // the opposite scale field's text, for the minimum and the maximum
        const char* typed;
        bool accepted;
    };
    // These rows show the limits. GraphMin runs from 0 up to below both 1500 and GraphMax, and
    // GraphMax lies above 0 and GraphMin and below 1500. Speed lies above 0 up to 99999, and
    // period from 1 up to 99999. Alarm band starts at 0 and refuses 2000. Commas, words, empty
    // text and a non-number in the opposite field are refused.
    const Case cases[] = {
        {F::GraphMin, "1000", "0", true},      {F::GraphMin, "1000", "-0.01", false},
        {F::GraphMin, "1500", "1499", true},   {F::GraphMin, "1501", "1500", false},
        {F::GraphMin, "1000", "999.9", true},  {F::GraphMin, "1000", "1000", false},
        {F::GraphMin, "abc", "10", false},     {F::GraphMin, "1000", "1,5", false},
        {F::GraphMax, "0", "0", false},        {F::GraphMax, "0", "0.001", true},
        {F::GraphMax, "0", "1499", true},      {F::GraphMax, "0", "1500", false},
        {F::GraphMax, "500", "500", false},    {F::GraphMax, "500", "500.1", true},
        {F::GraphMax, "x", "700", false},      {F::GraphSpd, "", "0", false},
        {F::GraphSpd, "", "0.5", true},        {F::GraphSpd, "", "99999", true},
        {F::GraphSpd, "", "1e5", false},       {F::GraphSpd, "", "-1", false},
        {F::GraphSpd, "", "", false},          {F::ProtocolPeriod, "", "0", false},
        {F::ProtocolPeriod, "", "1", true},    {F::ProtocolPeriod, "", "99999", true},
        {F::ProtocolPeriod, "", "1e5", false}, {F::ProtocolPeriod, "", "десять", false},
        {F::AlarmBand, "", "0", true},         {F::AlarmBand, "", "2.5", true},
        {F::AlarmBand, "", "-1", false},       {F::AlarmBand, "", "2000", false},
    };
    for (const Case& c : cases) {
        // A fresh Show for each row, so texts accepted in an earlier row do not carry over.
        dialog.Show(Zone1(), ProtocolKind::Dorvi);
        // The opposite limit is only typed, not left, and the check still reads its text.
        if (c.field == F::GraphMin) dialog.Type(F::GraphMax, c.other);
        if (c.field == F::GraphMax) dialog.Type(F::GraphMin, c.other);
        const std::string before = dialog.Text(c.field);
        // A refused entry must bring back the text held before typing.
        EXPECT_EQ(Enter(c.field, c.typed), c.accepted ? std::string(c.typed) : before)
            << c.typed << " with " << c.other;
    }
}

TEST_F(DeviceDialog, ABadEntryBringsBackTheLastAcceptedTextSilently) {
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    EXPECT_EQ(Enter(F::GraphMin, "250"), "250");
    EXPECT_EQ(Enter(F::GraphMax, "400"), "400");
    EXPECT_EQ(Enter(F::GraphMin, "500"), "250") << "minimum 500 with maximum 400";
    // A single hex digit is padded to two.
    EXPECT_EQ(Enter(F::Address, "5"), "05");
    // 80 and FF lie above 7F and are refused, so 05 stays.
    EXPECT_EQ(Enter(F::Address, "80"), "05");
    EXPECT_EQ(Enter(F::Address, "FF"), "05");
    EXPECT_EQ(Enter(F::Address, "7f"), "7f");
    // A folder without a trailing separator gets a backslash appended.
    EXPECT_EQ(Enter(F::ProtocolDir, "/data/печь"), "/data/печь\\");
    EXPECT_EQ(Enter(F::ProtocolDir, ""), "") << "an empty folder stays empty";

    // Typing beyond a field's length is refused; the program's own longer text may be shortened.
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    dialog.Type(F::GraphMin, "0.000");
    EXPECT_EQ(dialog.Text(F::GraphMin), "0.000");
    // Six characters exceed GraphMin's limit of 5, so this typing is refused.
    dialog.Type(F::GraphMin, "0.0001");
    EXPECT_EQ(dialog.Text(F::GraphMin), "0.000");
}

TEST_F(DeviceDialog, SpeedWarningWhileTheTypedSpeedDiffers) {
    // With no device shown there is no speed to compare with.
    dialog.Show(nullptr, ProtocolKind::Dorvi);
    dialog.Type(F::GraphSpd, "120");
    EXPECT_FALSE(dialog.View().speedWarning) << "no device shown yet";

    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    // A whole number other than the device's 60 shows the warning. Text that is not a whole number
    // leaves it as it was.
    dialog.Type(F::GraphSpd, "12");
    EXPECT_TRUE(dialog.View().speedWarning);
    dialog.Type(F::GraphSpd, "120");
    EXPECT_TRUE(dialog.View().speedWarning);
    dialog.Type(F::GraphSpd, "120.");
    EXPECT_TRUE(dialog.View().speedWarning) << "not a whole number: unchanged";
    dialog.Type(F::GraphSpd, "60");
    EXPECT_FALSE(dialog.View().speedWarning);
    dialog.Type(F::GraphSpd, "61");
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    EXPECT_FALSE(dialog.View().speedWarning) << "hidden at every show";
    dialog.Type(F::GraphSpd, "61");
    // Cancel leaves the warning state, so typing 62 afterwards still compares against 60.
    dialog.Cancel();
    dialog.Type(F::GraphSpd, "62");
    EXPECT_TRUE(dialog.View().speedWarning) << "only the next show hides it";
}

TEST_F(DeviceDialog, OkWithANewSpeedEmptiesTheGraphButACaptionAloneKeepsIt) {
    auto zone = Zone1();
    CState state;
    state.Temperature = 500;
    // 600 samples at rate 60 leave 10 points in the device history.
    for (int i = 0; i < 600; ++i) zone->Graph().SampleGraph(state);
    ASSERT_EQ(zone->Graph().DeviceHistory().count, 10);

    dialog.Show(zone, ProtocolKind::Dorvi);
    dialog.Type(F::Caption, "Печь 1, зона (%T)");
    // Ok with only a caption change saves once, keeps the graph and the link credit, and queues
    // one identify command.
    dialog.Ok(*this);
    EXPECT_EQ(zone->Caption.Get(), "Печь 1, зона (%T)");
    EXPECT_EQ(zone->Graph().DeviceHistory().count, 10);
    EXPECT_EQ(zone->Graph().DeviceRate(), 60u);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(iconRebuilds, 0);
    EXPECT_EQ(gridResets, 0);
    EXPECT_EQ(zone->LinkCredit(), 3);
    EXPECT_EQ(zone->Queue().Count(), 1) << "identify";
    EXPECT_EQ(zone->Queue().At(0), (CCommand{kIdentify, 0, 0}));

    dialog.Show(zone, ProtocolKind::Dorvi);
    // Leaving keeps 120.7 as typed. Ok then stores only the whole part and empties the history and
    // its tick.
    Enter(F::GraphSpd, "120.7");
    dialog.Ok(*this);
    EXPECT_EQ(zone->Graph().DeviceHistory().count, 0);
    EXPECT_EQ(zone->Graph().Tick(), 0u);
    EXPECT_EQ(zone->Graph().DeviceRate(), 120u) << "the whole part";
}

TEST_F(DeviceDialog, ANewAddressMakesTheCacheStaleAndTheZoneSilentUntilIdentified) {
    auto zone = Zone1();
    // A step record stamped at 4000 ms, to see it discarded once the address changes.
    zone->SetStepRecordAt(1, 1, StepRecord{1, 1, 500, 10, 50});
    zone->StampStep(1, 1, 4000);

    dialog.Show(zone, ProtocolKind::Dorvi);
    Enter(F::Address, "1a");
    dialog.Ok(*this);
    // Text 1a is read as hex.
    EXPECT_EQ(zone->Address(), 0x1A);
    EXPECT_EQ(zone->Protocol().Address(), 0x1A) << "names its protocol files";
    EXPECT_EQ(zone->LinkCredit(), 0);
    // The slot reads back as all ones, and its age is no longer counted from the 4000 ms stamp.
    EXPECT_EQ(zone->Cache().Step(1, 1).Pack(), ~std::uint64_t{0});
    EXPECT_GE(zone->StepAge(1, 1, counter.NowMs()), 0x80000000u / 1000);
    EXPECT_GE(Section()->StepAge(99, 99, counter.NowMs()), 0x80000000u / 1000)
        << "the section shares the cache";
    EXPECT_EQ(gridResets, 1);
    EXPECT_EQ(zone->Queue().Count(), 1);

    // A new work-zone number or OPC system also changes the controller behind the device.
    zone->StampStep(1, 1, 4000);
    dialog.Show(zone, ProtocolKind::TavirOpc);
    // Index 3 chooses work zone 4.
    dialog.ChooseNumber(3);
    dialog.Ok(*this);
    EXPECT_EQ(zone->WorkZone.load(), 4);
    EXPECT_EQ(gridResets, 2);
    // A work-zone change resets the grids and zeroes the link credit just as an address change
    // does.
    EXPECT_EQ(zone->LinkCredit(), 0);

    zone->SetLinkCredit(3);
    dialog.Show(zone, ProtocolKind::Opc);
    dialog.Type(F::OpcSystem, "Печь2");
    dialog.Ok(*this);
    EXPECT_EQ(zone->SystemOPC.Get(), "Печь2");
    EXPECT_EQ(gridResets, 3);
    EXPECT_EQ(zone->LinkCredit(), 3) << "the address is the same";
}

TEST_F(DeviceDialog, OkWritesDevicesSetWithTheNewAddressColourAndFolder) {
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    Enter(F::Address, "1A");
    // This colour is saved as the decimal 16744448.
    dialog.ChooseColor(0x00FF8000);
    dialog.ChooseFolder(std::string("/data/печь"));
    dialog.Ok(*this);
    EXPECT_EQ(iconRebuilds, 1);

    std::vector<std::string> expected = kPlantLines;
    // Rewrites the first line with the key after the section header. The expected file then
    // differs from the loaded one in just these values.
    const auto replace = [&](const std::string& section, const std::string& key, const std::string& value) {
        auto at = std::find(expected.begin(), expected.end(), section);
        at = std::find_if(at, expected.end(),
                          [&](const std::string& l) { return l.rfind(key + "=", 0) == 0; });
        *at = key + "=" + value;
    };
    replace("[Group0_Device0]", "Address", "26");
    replace("[Group0_Device0]", "Color", "16744448");
    replace("[Group0_Device0]", "PrtclDir", "/data/печь\\");
    // Every other line keeps its text and place exactly as loaded.
    EXPECT_EQ(Saved(), Joined(expected));
}

TEST_F(DeviceDialog, TheAlarmBandIsShownTakenAndSavedOnlyWhenSet) {
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    // An unset band shows as 0. Once set, it is saved right after ShowTempDigits and shown again.
    EXPECT_EQ(dialog.Text(F::AlarmBand), "0");
    Enter(F::AlarmBand, "7.5");
    dialog.Ok(*this);
    EXPECT_EQ(Zone1()->AlarmBand.load(), 7.5f);
    EXPECT_NE(Saved().find("ShowTempDigits=1\nAlarmBand=7.5\n"), std::string::npos) << Saved();
    dialog.Show(Zone1(), ProtocolKind::Dorvi);
    EXPECT_EQ(dialog.Text(F::AlarmBand), "7.5");
}

TEST_F(DeviceDialog, OkOnAHeatingSectionTakesItsUnitNumberAndPanelFlag) {
    auto section = Section();
    dialog.Show(section, ProtocolKind::TavirOpc);
    Enter(F::Unit, "бар");
    // Eight characters exceed the unit's limit of 7, so the text entered before stays.
    dialog.Type(F::Unit, "12345678");
    EXPECT_EQ(dialog.Text(F::Unit), "бар") << "at most 7 characters";
    // Index 7 chooses section 8.
    dialog.ChooseNumber(7);
    dialog.SetShowTempDigits(true);
    dialog.SetLoggingEnabled(false);
    dialog.Ok(*this);
    EXPECT_EQ(section->Unit.Get(), "бар");
    EXPECT_EQ(section->HeatSection.load(), 8);
    EXPECT_TRUE(section->ShowTempDigits.load());
    EXPECT_FALSE(section->LoggingEnabled.load());
    // The section keeps its work zone's address 0x10, and no grid reset is asked.
    EXPECT_EQ(section->Address(), 0x10);
    EXPECT_EQ(gridResets, 0);
    EXPECT_EQ(Zone1()->Unit.Get(), "°С") << "a work zone's unit is never the dialog's";
}

TEST_F(DeviceDialog, WithoutADeviceOkOnlyWritesTheFileAndCancelChangesNothing) {
    auto zone = Zone2();
    dialog.Show(zone, ProtocolKind::Dorvi);
    Enter(F::GraphSpd, "45");
    // Cancel leaves the device's rate at 30 and saves nothing.
    dialog.Cancel();
    EXPECT_EQ(zone->Graph().DeviceRate(), 30u);
    EXPECT_EQ(saves, 0);

    dialog.Show(nullptr, ProtocolKind::Dorvi);
    EXPECT_EQ(dialog.Text(F::GraphSpd), "45") << "texts of the previous use";
    // Ok without a device writes the plant back unchanged and leaves every device as it was.
    dialog.Ok(*this);
    EXPECT_EQ(zone->Graph().DeviceRate(), 30u);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Saved(), Joined(kPlantLines));

    dialog.Show(zone, ProtocolKind::Dorvi);
    dialog.Ok(*this);
    EXPECT_EQ(zone->Queue().Count(), 0) << "a disabled device is not identified";
}

}  // namespace
