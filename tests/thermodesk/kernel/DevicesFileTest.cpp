/*
 * Checks how the plant file is loaded into linked groups and devices and how a tree order is saved
 * back. Loading accepts CP1251 or UTF-8, with or without a byte-order mark, reads sections
 * Group<n>, Group<n>_Device<m> and Group<n>_Device<m>_Heater<k> on each level up to its first gap
 * in numbering, fills missing or bad keys from file defaults or the parent, and logs each bad
 * number. Saving writes every key in a fixed order in CP1251 with CRLF lines, keeps the file first
 * read as Devices.bak, and leaves the old file as it was when the write fails. The fixture writes
 * lines in CP1251 and rebuilds a tree order from the loaded groups.
 */
#include "thermodesk/kernel/DevicesFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <functional>

#include <sys/stat.h>

#include "tests/thermodesk/kernel/KernelTestSupport.h"

namespace {

using namespace thermodesk;
using kernel_testing::ReadUtf8;
using kernel_testing::RecordingLog;
using kernel_testing::WriteCp1251Lines;

class DevicesFileTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    // Collects across every load in one test, so message counts include earlier loads.
    RecordingLog log;
    std::filesystem::path file = dir / "Devices.set";

    LoadedPlant Load(const std::vector<std::string>& lines) {
        WriteCp1251Lines(file, lines);
        return LoadDevices(file, log);
    }

    static TreeOrder OrderOf(const LoadedPlant& plant) {
        // The groups are copied into a sequence so ModelOrder builds the order from how the model
        // links them.
        CSequence<std::shared_ptr<CGroup>> groups;
        for (const auto& g : plant.groups) groups.Append(g);
        return ModelOrder(groups);
    }
};

TEST_F(DevicesFileTest, MissingFileGivesOneDefaultGroup) {
    // A missing file is no error: it gives one group with the default caption and no devices.
    const LoadedPlant plant = LoadDevices(dir / "none.set", log);
    ASSERT_EQ(plant.groups.size(), 1u);
    EXPECT_EQ(plant.groups[0]->Caption.Get(), "Группа устройств");
    EXPECT_TRUE(plant.devices.empty());
}

TEST_F(DevicesFileTest, AGapEndsItsLevelAndTheNextSaveDropsWhatFollows) {
    // Device2 follows Device0 with no Device1, and Group2 follows Group0, so both are dropped;
    // what is kept is one zone and its section, linked to each other and to the group, and the
    // save leaves Device2 out.
    const LoadedPlant plant =
        Load({"[Group0]", "Caption=Печь", "[Group0_Device0]", "Address=16", "[Group0_Device0_Heater0]",
              "[Group0_Device2]", "Address=18", "[Group2]"});
    ASSERT_EQ(plant.groups.size(), 1u);
    ASSERT_EQ(plant.devices.size(), 2u);
    EXPECT_TRUE(plant.devices[0]->IsWorkZone());
    EXPECT_FALSE(plant.devices[1]->IsWorkZone());
    EXPECT_EQ(plant.groups[0]->Devices().Count(), 1);
    EXPECT_EQ(plant.devices[0]->Sections().Count(), 1);
    EXPECT_EQ(plant.devices[1]->Parent(), plant.devices[0]);
    EXPECT_EQ(plant.devices[0]->Group(), plant.groups[0]);

    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    const std::string saved = ReadUtf8(file);
    EXPECT_EQ(saved.find("Group0_Device2"), std::string::npos);
    EXPECT_NE(saved.find("[Group0_Device0_Heater0]"), std::string::npos);
}

TEST_F(DevicesFileTest, MissingGroupKeysTakeTheFileTableValues) {
    // The file's defaults are zeros and empty strings, unlike those of a group added in the
    // editor, which get 1000, 60 and a protocols folder.
    const LoadedPlant plant = Load({"[Group0]"});
    const CGroup& g = *plant.groups.at(0);
    EXPECT_EQ(g.Caption.Get(), "");
    EXPECT_FALSE(g.Expanded.load());
    EXPECT_EQ(g.GraphMin.load(), 0.0f);
    EXPECT_EQ(g.GraphMax.load(), 0.0f);
    EXPECT_EQ(g.GraphSpd.load(), 0);
    EXPECT_EQ(g.PrtclDir.Get(), "");
    EXPECT_EQ(g.PrtclPer.load(), 0);
}

TEST_F(DevicesFileTest, DeviceWithoutGraphAndProtocolKeysTakesItsGroupsValues) {
    // With no graph or protocol keys the device copies the group's -50.5, 1200, 30, folder and 15;
    // its other keys take device defaults such as colour 128.
    const LoadedPlant plant = Load({"[Group0]", "GraphMin=-50.5", "GraphMax=1200", "GraphSpd=30",
                                    "PrtclDir=d:\\prot\\", "PrtclPer=15", "[Group0_Device0]"});
    const CDevice& d = *plant.devices.at(0);
    EXPECT_EQ(d.Graph().GraphMin(), -50.5f);
    EXPECT_EQ(d.Graph().GraphMax(), 1200.0f);
    EXPECT_EQ(d.Graph().DeviceRate(), 30u);
    EXPECT_EQ(d.Graph().GroupRate(), 30u);
    EXPECT_EQ(d.Protocol().PrtclDir(), "d:\\prot\\");
    EXPECT_EQ(d.Protocol().PrtclPer(), 15u);
    EXPECT_EQ(d.Color.load(), 128);
    EXPECT_EQ(d.Caption.Get(), "");
    EXPECT_EQ(d.Address(), 0);
    EXPECT_EQ(d.Unit.Get(), "°С");
    EXPECT_EQ(d.SystemOPC.Get(), "System");
    EXPECT_TRUE(d.Enabled.load());
    EXPECT_EQ(d.HeatSection.load(), 0);  // forced for a work zone
    EXPECT_EQ(d.WorkZone.load(), 1);
    EXPECT_EQ(d.HoldUnit.load(), 0);  // a missing unit key reads as 0
    EXPECT_EQ(d.SpeedUnit.load(), 0);
}

TEST_F(DevicesFileTest, ProtocolKeysAndAddressGoIntoEachDevicesWriterAndSaveBackAsRead) {
    // PrtclPer=-5 becomes 2^32 - 5 in the writer, yet the saved key still reads -5; the section's
    // writer uses its zone's address 33 with its own period of 7.
    const LoadedPlant plant = Load({"[Group0]", "[Group0_Device0]", "Address=33", "PrtclDir=./прот/",
                                    "PrtclPer=-5", "[Group0_Device0_Heater0]", "PrtclPer=7"});
    const CDevice& zone = *plant.devices.at(0);
    const CDevice& section = *plant.devices.at(1);
    EXPECT_EQ(zone.Protocol().PrtclDir(), "./прот/");
    EXPECT_EQ(zone.Protocol().PrtclPer(), 0xFFFFFFFBu);  // the writer counts unsigned ticks
    EXPECT_EQ(zone.Protocol().Address(), 33);
    EXPECT_EQ(section.Protocol().Address(), 33);  // a section names its files after its zone's address
    EXPECT_EQ(section.Protocol().PrtclPer(), 7u);

    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    const std::string saved = text::Cp1251ToUtf8(testing_support::ReadFileBytes(file));
    EXPECT_NE(saved.find("PrtclDir=./прот/\r\nPrtclPer=-5\r\n"), std::string::npos) << saved;
}

TEST_F(DevicesFileTest, AlarmKeysLoadWithTheirDefaultsAndSaveBackWhenSet) {
    // The first zone keeps both alarm keys; the second's negative band becomes 0 and its missing
    // delay kDefaultAlarmDelay, and the save writes no alarm key for it.
    const LoadedPlant plant = Load({"[Group0]", "[Group0_Device0]", "Address=1", "AlarmBand=12.5",
                                    "AlarmDelay=30", "[Group0_Device1]", "Address=2", "AlarmBand=-3"});
    const auto zones = plant.groups[0]->Devices().Snapshot();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0]->AlarmBand.load(), 12.5f);
    EXPECT_EQ(zones[0]->AlarmDelay.load(), 30);
    EXPECT_EQ(zones[1]->AlarmBand.load(), 0.0f) << "a negative band is no band";
    EXPECT_EQ(zones[1]->AlarmDelay.load(), kDefaultAlarmDelay);
    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    const std::string saved = ReadUtf8(file);
    EXPECT_NE(saved.find("AlarmBand=12.5\r\nAlarmDelay=30\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("AlarmBand", saved.find("[Group0_Device1]")), std::string::npos) << saved;
}

TEST_F(DevicesFileTest, GraphMinimumAboveMaximumDragsBoth) {
    // A minimum of 100 above a maximum of 50 is pulled down, leaving both at 50.
    const LoadedPlant plant = Load({"[Group0]", "[Group0_Device0]", "GraphMin=100", "GraphMax=50"});
    EXPECT_EQ(plant.devices.at(0)->Graph().GraphMin(), 50.0f);
    EXPECT_EQ(plant.devices.at(0)->Graph().GraphMax(), 50.0f);
}

TEST_F(DevicesFileTest, SectionTakesItsZonesAddressAndOpcSystem) {
    // The section's own Address and SystemOPC give way to its zone's 33 and Main while its Unit is
    // kept; it shares the zone's cache object and takes rate 20 from the group.
    const LoadedPlant plant =
        Load({"[Group0]", "GraphSpd=20", "[Group0_Device0]", "Address=33", "SystemOPC=Main",
              "[Group0_Device0_Heater0]", "Address=99", "SystemOPC=Other", "Unit=mV"});
    const CDevice& section = *plant.devices.at(1);
    EXPECT_EQ(section.Address(), 33);
    EXPECT_EQ(section.SystemOPC.Get(), "Main");
    EXPECT_EQ(section.Unit.Get(), "mV");
    EXPECT_EQ(section.HeatSection.load(), 1);
    EXPECT_EQ(section.Graph().GroupRate(), 20u);
    EXPECT_EQ(&section.Cache(), &plant.devices.at(0)->Cache());
}

TEST_F(DevicesFileTest, UnitCodesOutsideTheirRangeKeepMinutes) {
    // HoldUnit 5 and -1 fall back to 2, while SpeedUnit keeps 3 and 1.
    const LoadedPlant plant = Load({"[Group0]", "[Group0_Device0]", "HoldUnit=5", "SpeedUnit=3",
                                    "[Group0_Device1]", "HoldUnit=-1", "SpeedUnit=1"});
    EXPECT_EQ(plant.devices.at(0)->HoldUnit.load(), 2);
    EXPECT_EQ(plant.devices.at(0)->SpeedUnit.load(), 3);
    EXPECT_EQ(plant.devices.at(1)->HoldUnit.load(), 2);
    EXPECT_EQ(plant.devices.at(1)->SpeedUnit.load(), 1);
}

TEST_F(DevicesFileTest, BadNumbersCountAsMissingAndAreReported) {
    // Section names match in any letter case and are logged in canonical form. The four bad values
    // fast, 0x1G, red and 1e999, which is too big for a float, each log one message and count as
    // missing, so group zeros and the colour default apply; the later Address=12 is not used.
    const LoadedPlant plant = Load({"[group0]", "GraphSpd=fast", "[GROUP0_DEVICE0]", "Address=0x1G",
                                    "Color=red", "GraphMax=1e999", "Address=12"});
    const CDevice& d = *plant.devices.at(0);
    EXPECT_EQ(plant.groups.at(0)->GraphSpd.load(), 0);
    EXPECT_EQ(d.Address(), 0);
    EXPECT_EQ(d.Color.load(), 128);
    EXPECT_EQ(d.Graph().GraphMax(), 0.0f);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(
        messages[1],
        "Devices.set, [Group0_Device0] Address=0x1G : недопустимое число, взято значение по умолчанию.");
}

TEST_F(DevicesFileTest, AddressAndColourMayBeHexAndAreSavedBackInDecimal) {
    // Hex with 0x or 0X is taken only for Address and Color; GraphSpd=0x10 is the one logged bad
    // number and falls back to the group's 0, and the save writes 16, 255 and 65280 in decimal.
    const LoadedPlant plant = Load({"[Group0]", "[Group0_Device0]", "Address=0x10", "Color=0x0000FF",
                                    "GraphSpd=0x10", "[Group0_Device0_Heater0]", "Color=0XFF00"});
    const CDevice& zone = *plant.devices.at(0);
    EXPECT_EQ(zone.Address(), 0x10);
    EXPECT_EQ(zone.Color.load(), 0xFF);
    EXPECT_EQ(zone.Graph().DeviceRate(), 0u) << "only addresses and colours are written in hex";
    EXPECT_EQ(plant.devices.at(1)->Color.load(), 0xFF00);
    EXPECT_EQ(log.Messages().size(), 1u);

    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    const std::string saved = ReadUtf8(file);
    EXPECT_NE(saved.find("\r\nAddress=16\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nColor=255\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nColor=65280\r\n"), std::string::npos) << saved;
}

TEST_F(DevicesFileTest, APlantFileSavedAsUtf8LoadsLikeItsCp1251TwinAndIsSavedInCp1251) {
    // The CP1251 form is loaded and saved first for reference bytes, with nothing logged. Then the
    // same text as UTF-8, without and with a byte-order mark, must load the same values, log one
    // encoding message, save back byte for byte as the reference, and, the backup being removed
    // each pass, leave the UTF-8 original as backup.
    const std::string lines =
        "[Group0]\r\nCaption=Печь №1\r\nPrtclDir=./протоколы/\r\n[Group0_Device0]\r\nCaption=Зона «1» "
        "(%T)\r\n"
        "Address=16\r\n[Group0_Device0_Heater0]\r\nUnit=°С\r\n";
    testing_support::WriteFileBytes(file, text::Utf8ToCp1251(lines));
    ASSERT_TRUE(SaveDevices(file, OrderOf(LoadDevices(file, log))));
    const std::string fromCp1251 = testing_support::ReadFileBytes(file);
    ASSERT_TRUE(log.Messages().empty());

    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        std::filesystem::remove(dir / kDevicesBackupName);
        testing_support::WriteFileBytes(file, mark + lines);
        const LoadedPlant plant = LoadDevices(file, log);
        ASSERT_EQ(plant.devices.size(), 2u);
        EXPECT_EQ(plant.groups.at(0)->Caption.Get(), "Печь №1");
        EXPECT_EQ(plant.devices.at(0)->Protocol().PrtclDir(), "./протоколы/");
        EXPECT_EQ(plant.devices.at(1)->Unit.Get(), "°С");
        ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
        EXPECT_EQ(testing_support::ReadFileBytes(file), fromCp1251) << "saved back in CP1251";
        EXPECT_EQ(testing_support::ReadFileBytes(dir / kDevicesBackupName), mark + lines)
            << "the backup keeps the original";
    }
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>(2,
                                       "Devices.set : файл в кодировке UTF-8, прочитан как UTF-8; программа "
                                       "записывает его в CP1251."));
}

TEST_F(DevicesFileTest, GraphLimitsAtTheEdgeOfAFloatLoadBackAfterASave) {
    // FLT_MAX is saved with 15 digits, which read as a number just above it.
    const LoadedPlant plant = Load({"[Group0]", "GraphMax=3.40282346638529e+38", "[Group0_Device0]",
                                    "GraphMin=-3.4028234663852886e38", "GraphMax=3.5e38"});
    // 3.40282346638529e+38 still loads as FLT_MAX; the device's 3.5e38 is out of range and takes
    // the group's FLT_MAX, and all three limits survive a save and reload.
    EXPECT_EQ(plant.groups.at(0)->GraphMax.load(), FLT_MAX);
    EXPECT_EQ(plant.devices.at(0)->Graph().GraphMin(), -FLT_MAX);
    EXPECT_EQ(plant.devices.at(0)->Graph().GraphMax(), FLT_MAX);  // 3.5e38 does not fit: the group's value
    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    const LoadedPlant again = LoadDevices(file, log);
    EXPECT_EQ(again.groups.at(0)->GraphMax.load(), FLT_MAX);
    EXPECT_EQ(again.devices.at(0)->Graph().GraphMin(), -FLT_MAX);
    EXPECT_EQ(again.devices.at(0)->Graph().GraphMax(), FLT_MAX);
}

TEST_F(DevicesFileTest, SavedFileHasEveryKeyInOrderInCp1251) {
    // Built in memory, so unset values show their defaults: the group's speed and period of 60 and
    // its protocols folder, the section's graph values of 0 and colour 128. The section carries
    // its zone's address 16 and writes Unit where the zone writes Expanded.
    auto group = std::make_shared<CGroup>();
    group->Caption.Set("Печь №1");
    group->Expanded.store(true);
    group->GraphMax.store(0.5f);
    auto zone = CDevice::MakeWorkZone(group);
    zone->Caption.Set("Рабочая зона (%T)");
    zone->SetAddress(16);
    zone->Graph().SetGraphMax(1200);
    zone->Graph().SetDeviceRate(60);
    zone->Color.store(255);
    zone->WorkZone.store(1);
    auto section = CDevice::MakeSection(zone);
    section->Caption.Set("Секция");
    section->HeatSection.store(1);
    section->Enabled.store(false);
    section->Unit.Set("mV");
    // One group holding one zone holding one section.
    const TreeOrder order{{{group, {{zone, {section}}}}}};

    ASSERT_TRUE(SaveDevices(file, order));
    const std::string expected =
        "[Group0]\r\nCaption=Печь №1\r\nExpanded=1\r\nGraphMin=0\r\nGraphMax=0.5\r\nGraphSpd=60\r\n"
        "PrtclDir=./протоколы/\r\nPrtclPer=60\r\n"
        "[Group0_Device0]\r\nCaption=Рабочая зона "
        "(%T)\r\nAddress=16\r\nGraphMin=0\r\nGraphMax=1200\r\nGraphSpd=60\r\n"
        "PrtclDir=./протоколы/"
        "\r\nPrtclPer=60\r\nColor=255\r\nHoldUnit=2\r\nSpeedUnit=2\r\nSystemOPC=System\r\n"
        "Enabled=1\r\nHeatSection=0\r\nWorkZone=1\r\nLoggingEnabled=1\r\nShowTempDigits=1\r\nExpanded=0\r\n"
        "[Group0_Device0_Heater0]\r\nCaption=Секция\r\nAddress=16\r\nGraphMin=0\r\nGraphMax=0\r\nGraphSpd="
        "0\r\n"
        "PrtclDir=./протоколы/"
        "\r\nPrtclPer=60\r\nColor=128\r\nHoldUnit=2\r\nSpeedUnit=2\r\nSystemOPC=System\r\n"
        "Enabled=0\r\nHeatSection=1\r\nWorkZone=0\r\nLoggingEnabled=1\r\nShowTempDigits=1\r\nUnit=mV\r\n";
    EXPECT_EQ(testing_support::ReadFileBytes(file), text::Utf8ToCp1251(expected));
}

TEST_F(DevicesFileTest, SaveFollowsTheGivenTreeOrderAndLoadsBackTheSame) {
    const LoadedPlant plant = Load({"[Group0]", "Caption=A", "[Group0_Device0]", "Address=1",
                                    "[Group0_Device1]", "Address=2", "[Group1]", "Caption=B"});
    TreeOrder order = OrderOf(plant);
    // Group B goes first and A's zones, now at index 1, are reversed, so the reload gives B then
    // A, with addresses 2 then 1.
    std::swap(order.groups[0], order.groups[1]);
    std::swap(order.groups[1].zones[0], order.groups[1].zones[1]);
    ASSERT_TRUE(SaveDevices(file, order));

    const LoadedPlant again = LoadDevices(file, log);
    ASSERT_EQ(again.groups.size(), 2u);
    EXPECT_EQ(again.groups[0]->Caption.Get(), "B");
    EXPECT_EQ(again.groups[1]->Caption.Get(), "A");
    ASSERT_EQ(again.devices.size(), 2u);
    EXPECT_EQ(again.devices[0]->Address(), 2);
    EXPECT_EQ(again.devices[1]->Address(), 1);
}

TEST_F(DevicesFileTest, TheFirstSaveKeepsTheFileReadAtStartAsBackupOnce) {
    Load({"[Group0]", "Caption=original"});
    const std::string original = testing_support::ReadFileBytes(file);
    const LoadedPlant plant = LoadDevices(file, log);
    // The first save copies the file read at start to Devices.bak; the second leaves that backup
    // alone while the plant file takes the new caption.
    plant.groups[0]->Caption.Set("first save");
    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "Devices.bak"), original);
    plant.groups[0]->Caption.Set("second save");
    ASSERT_TRUE(SaveDevices(file, OrderOf(plant)));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "Devices.bak"), original);
    EXPECT_NE(ReadUtf8(file).find("Caption=second save"), std::string::npos);
}

TEST_F(DevicesFileTest, AFullDiskAtTheFirstSaveKeepsThePlantAndItsBackup) {
    Load({"[Group0]", "Caption=original", "[Group0_Device0]", "Address=1"});
    const std::string original = testing_support::ReadFileBytes(file);
    const LoadedPlant plant = LoadDevices(file, log);
    // Files are capped 20 bytes above the original's size, too little for the longer caption, so
    // the save in the child fails and 0 comes back. The plant and backup then both hold the
    // original, the file still loads, and no other file is left in the folder.
    const int saved = testing_support::RunWithFileSizeLimit(original.size() + 20, [&] {
        plant.groups[0]->Caption.Set("a caption far too long for the little room left on this disk");
        return SaveDevices(file, OrderOf(plant)) ? 1 : 0;
    });
    EXPECT_EQ(saved, 0) << "the save must report that it failed";
    EXPECT_EQ(testing_support::ReadFileBytes(file), original);
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "Devices.bak"), original);
    EXPECT_EQ(LoadDevices(file, log).devices.size(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_TRUE(entry.path().filename() == "Devices.set" || entry.path().filename() == "Devices.bak")
            << entry.path();
    }
}

TEST_F(DevicesFileTest, AnInterruptedLoadKeepsNothing) {
    WriteCp1251Lines(file, {"[Group0]", "[Group0_Device0]", "Address=1", "[Group0_Device0_Heater0]"});
    const std::atomic<bool> interrupt{true};
    // The interrupt is already raised, so the load reports it and keeps no group at all, not even
    // the default one.
    const LoadedPlant plant = LoadDevices(file, log, timekeeping::SystemWall(), &interrupt);
    EXPECT_TRUE(plant.interrupted);
    EXPECT_TRUE(plant.groups.empty());
    EXPECT_TRUE(plant.devices.empty());
}

TEST_F(DevicesFileTest, SaveIntoAFolderThatCannotBeWrittenFailsWithTheSystemsReason) {
    // The missing folder makes the write fail, and the result carries ENOENT.
    const files::WriteResult saved = SaveDevices(dir / "no-such-folder" / "Devices.set", TreeOrder{});
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.error, ENOENT);
}

// Taken for a missing file, each of these was saved over with an empty plant at the end.
TEST_F(DevicesFileTest, AFileThatIsThereButCannotBeReadGivesNothingButTheReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string reason;
    };
    // A folder and a FIFO both read as not a regular file; unlike a missing file they give no
    // default group, only the reason, and the FIFO must not leave the load waiting for a writer.
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(file); }, "не обычный файл"},
        {"a FIFO, which must not block the start", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "не обычный файл"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(file);
        c.arrange();
        const LoadedPlant plant = LoadDevices(file, log);
        EXPECT_EQ(plant.unreadable, c.reason) << c.name;
        EXPECT_TRUE(plant.groups.empty()) << c.name;
        EXPECT_TRUE(plant.devices.empty()) << c.name;
    }
}

TEST_F(DevicesFileTest, AFileOfAnotherUserThatThisOneMayNotReadGivesThePermissionReason) {
    Load({"[Group0]", "Caption=someone else's", "[Group0_Device0]", "Address=1"});
    // The file is readable only by its owner while its folder is open to all, so a run without
    // privilege reaches the file but cannot read it and must get the EACCES reason and no groups.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);  // the folder stays open to everyone, as in the fault
    const int outcome = testing_support::RunWithoutPrivilege([&] {
        const LoadedPlant plant = LoadDevices(file, log);
        return plant.unreadable == "доступ запрещён (EACCES)" && plant.groups.empty() ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
}

}  // namespace
