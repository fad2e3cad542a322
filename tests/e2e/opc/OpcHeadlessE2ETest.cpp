// thermodesk --headless with Protocol=opc against plantsim --protocol opcua: the tag file written beside
// the settings file, a work zone and its heating section identified and read through the bridge, and the
// process protocols of the run written as in the serial modes; SIGTERM ends it in order. A tag file that
// cannot be written ends the start with its own exit code, its path and the system's reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>

#include "common/seal/Ledger.h"
#include "common/seal/ProtocolSeal.h"
#include "common/seal/Sha256.h"
#include "tests/e2e/opc/OpcPlant.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"

namespace {

using namespace std::chrono_literals;

TEST(OpcHeadlessE2E, PollsThroughTheBridgeAndWritesProtocols) {
    testing_support::TempDir dir;
    opc_e2e::OpcPlant plant(
        dir, {"--system", "Печь 1", "--controller", "0x20:zones=1,sections=1,temp=250,start=1/1", "--program",
              "0x20:1:600/30/10"});
    ASSERT_TRUE(plant.Ready());
    e2e::WriteCp1251(dir / "td.ini", "[System]\nProtocol=opc\nRemHost=" + plant.Endpoint() +
                                         "\nRemUser=0\nRemPass=0\nAttempts=3\nValidity=10\n");
    e2e::WriteCp1251(dir / "Devices.set",
                     "[Group0]\nCaption=Печь\nPrtclDir=./протоколы/\nPrtclPer=1\n"
                     "[Group0_Device0]\nCaption=Зона\nSystemOPC=Печь 1\nWorkZone=1\n"
                     "[Group0_Device0_Heater0]\nCaption=Секция\nHeatSection=1\n");
    e2e::ChildProcess thermodesk({e2e::BinDir() + "/thermodesk", "--headless", "--ini",
                                  (dir / "td.ini").string(), "--status-interval", "1"},
                                 dir.Path(), dir / "thermodesk.err");
    bool zone = false;
    bool section = false;
    bool link = false;
    thermodesk.WaitForLine(
        [&](const std::string& line) {
            zone = zone || (line.find("зона    кредит=3 T=2") != std::string::npos &&
                            line.find("фаза=НАГРЕВ") != std::string::npos);
            section = section || line.find("секц.1  кредит=3 T=2") != std::string::npos;
            // The header tells the OPC link's state.
            link = link || line.find("; OPC " + plant.Endpoint() + ": связь есть") != std::string::npos;
            return zone && section && link;
        },
        120s);
    EXPECT_TRUE(zone);
    EXPECT_TRUE(section);
    EXPECT_TRUE(link);
    EXPECT_TRUE(std::filesystem::exists(dir / "thermodesk.opc"));

    const auto folder = dir / "протоколы";
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            const auto names = e2e::ProtocolNames(folder);
            if (names.size() != 2) return false;
            for (const auto& name : names) {
                if (e2e::ReadCp1251Lines(folder / name).lines.size() < 15) return false;
            }
            return true;
        },
        60s));
    const auto names = e2e::ProtocolNames(folder);
    EXPECT_EQ(names[0].substr(0, 4), "0010");  // address 0 (no address in OPC mode), zone 1, section 0
    EXPECT_EQ(names[1].substr(0, 4), "0011");
    EXPECT_NE(e2e::ReadCp1251Lines(folder / names[0]).lines[2].find("Зона"), std::string::npos);

    // The running program beside the zone's protocol, read through the server within its 30 s.
    const auto sidecar = seal::SidecarPath(folder / names[0]);
    const std::string step = "[Step1]\r\nSetpoint=600\r\nHold=30\r\nRate=10.0\r\n";
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return testing_support::ReadFileBytes(sidecar).find(step) != std::string::npos; }, 45s))
        << testing_support::ReadFileBytes(sidecar);

    thermodesk.Signal(SIGTERM);
    EXPECT_EQ(thermodesk.WaitExit(30s), 0);
    // Both protocols sealed at the end, the zone's with its program.
    const auto ledger = seal::CheckLedger(testing_support::ReadFileBytes(folder / seal::kLedgerFileName));
    ASSERT_EQ(ledger.entries.size(), 2u);
    for (const auto& entry : ledger.entries) EXPECT_EQ(entry.end, "exit");
    const auto zoneSeal = ledger.entries[0].file == names[0] ? ledger.entries[0] : ledger.entries[1];
    EXPECT_EQ(zoneSeal.progSha256, seal::Sha256Hex(testing_support::ReadFileBytes(sidecar)));
    // node-opcua's warnings stay quiet at the bridge's log level.
    std::string errors = testing_support::ReadFileBytes(dir / "thermodesk.err");
    std::transform(errors.begin(), errors.end(), errors.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(errors.find("opcua"), std::string::npos) << errors;
}

// A service whose settings folder is read-only (or, here, holds a folder by the tag file's name, which not
// even root can replace) must not run on without its tag file, nor end saying the settings are missing.
TEST(OpcHeadlessE2E, UnwritableTagFileEndsTheStartWithItsPathAndReason) {
    testing_support::TempDir dir;
    e2e::WriteCp1251(dir / "td.ini", "[System]\nProtocol=opc\nRemHost=opc.tcp://127.0.0.1:9\nAttempts=3\n");
    e2e::WriteCp1251(dir / "Devices.set", "[Group0]\n[Group0_Device0]\nSystemOPC=Печь 1\nWorkZone=1\n");
    std::filesystem::create_directory(dir / "thermodesk.opc");
    e2e::ChildProcess thermodesk(
        {e2e::BinDir() + "/thermodesk", "--headless", "--ini", (dir / "td.ini").string()}, dir.Path(),
        dir / "thermodesk.err");
    EXPECT_EQ(thermodesk.WaitExit(60s), 4);
    const std::string errors = testing_support::ReadFileBytes(dir / "thermodesk.err");
    EXPECT_NE(errors.find("Не удалось записать файл тегов OPC " + (dir / "thermodesk.opc").string() + ": "),
              std::string::npos)
        << errors;
}

}  // namespace
