/*
 * Gives the dialog tests a plant loaded from a known Devices.set, and the PlantEditHost they pass
 * to Ok. Before each test the file is written in CP1251 and loaded with LoadDevices, and every
 * device gets link credit 3. SaveDevices rebuilds the tree from the live groups and writes it back
 * to the same file, so Saved shows what Ok left. Tests compare that text against kPlantLines
 * joined. The other host calls only count.
 */
#pragma once
// A plant loaded from a small Devices.set, and a window stand-in that counts what the dialogs ask of
// it and writes the plant back to the same file.

#include <gtest/gtest.h>

#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/console/dialogs/PlantEditHost.h"
#include "thermodesk/kernel/DevicesFile.h"

namespace dialogs_testing {

// Group "Печь 1" with work zone 0x10 (one heating section) and work zone 0x11; group "Печь 2" empty.
inline const std::vector<std::string> kPlantLines = {
    "[Group0]",
    "Caption=Печь 1",
    "Expanded=1",
    "GraphMin=0",
    "GraphMax=1000",
    "GraphSpd=60",
    "PrtclDir=./протоколы/",
    "PrtclPer=60",
    "[Group0_Device0]",
    "Caption=Зона 1 (%T)",
    "Address=16",
    "GraphMin=0",
    "GraphMax=1000",
    "GraphSpd=60",
    "PrtclDir=./протоколы/",
    "PrtclPer=10",
    "Color=255",
    "HoldUnit=2",
    "SpeedUnit=2",
    "SystemOPC=System",
    "Enabled=1",
    "HeatSection=0",
    "WorkZone=1",
    "LoggingEnabled=1",
    "ShowTempDigits=1",
    "Expanded=0",
    "[Group0_Device0_Heater0]",
    "Caption=Секция 1 (%T)",
    "Address=16",
    "GraphMin=0",
    "GraphMax=1000",
    "GraphSpd=60",
    "PrtclDir=./протоколы/",
    "PrtclPer=10",
    "Color=32768",
    "HoldUnit=2",
    "SpeedUnit=2",
    "SystemOPC=System",
    "Enabled=1",
    "HeatSection=2",
    "WorkZone=1",
    "LoggingEnabled=1",
    "ShowTempDigits=0",
    "Unit=°С",
    "[Group0_Device1]",
    "Caption=Зона 2",
    "Address=17",
    "GraphMin=100",
    "GraphMax=1200.5",
    "GraphSpd=30",
    "PrtclDir=/var/протоколы/",
    "PrtclPer=5",
    "Color=16711680",
    "HoldUnit=1",
    "SpeedUnit=3",
    "SystemOPC=Печь1",
    "Enabled=0",
    "HeatSection=0",
    "WorkZone=3",
    "LoggingEnabled=0",
    "ShowTempDigits=1",
    "Expanded=1",
    "[Group1]",
    "Caption=Печь 2",
    "Expanded=0",
    "GraphMin=0",
    "GraphMax=800",
    "GraphSpd=120",
    "PrtclDir=./протоколы/",
    "PrtclPer=60",
};

class PlantFile : public ::testing::Test, public thermodesk::dialogs::PlantEditHost {
  protected:
    testing_support::TempDir dir;
    std::filesystem::path file = dir / "Devices.set";
    kernel_testing::RecordingLog log;
    thermodesk::LoadedPlant plant;
    int saves = 0;
    int iconRebuilds = 0;
    int gridResets = 0;

    void SetUp() override {
        kernel_testing::WriteCp1251Lines(file, kPlantLines);
        plant = thermodesk::LoadDevices(file, log);
        // Three devices: zone 16, its section and zone 17. The second group adds none, so Zone1,
        // Section and Zone2 index this list.
        ASSERT_EQ(plant.devices.size(), 3u);
        // A zeroed credit after Ok then shows that the controller behind a device changed.
        for (const auto& device : plant.devices) device->SetLinkCredit(3);
    }

    std::shared_ptr<thermodesk::CDevice> Zone1() const { return plant.devices[0]; }
    std::shared_ptr<thermodesk::CDevice> Section() const { return plant.devices[1]; }
    std::shared_ptr<thermodesk::CDevice> Zone2() const { return plant.devices[2]; }

    // The file as written by the last save, in UTF-8 with "\n" line ends.
    std::string Saved() const {
        // Carriage returns are dropped, so the text compares against Joined, which ends lines with
        // a newline.
        std::string text = kernel_testing::ReadUtf8(file);
        std::string lines;
        for (const char c : text) {
            if (c != '\r') lines += c;
        }
        return lines;
    }

    void SaveDevices() override {
        ++saves;
        thermodesk::TreeOrder order;
        for (const auto& group : plant.groups) {
            thermodesk::TreeOrder::Group entry{group, {}};
            // Each zone is stored with a snapshot of its sections, in the order the groups hold
            // now, which is the order they are written in.
            for (const auto& zone : group->Devices().Snapshot())
                entry.zones.push_back({zone, zone->Sections().Snapshot()});
            order.groups.push_back(std::move(entry));
        }
        // The assertion returns from this call only, and a failed write still fails the test.
        ASSERT_TRUE(thermodesk::SaveDevices(file, order));
    }
    void RebuildTreeIcons() override { ++iconRebuilds; }
    void ProgramGridsToFirstRow() override { ++gridResets; }
};

// Every line ends with a newline, the last one too, as in Saved.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace dialogs_testing
