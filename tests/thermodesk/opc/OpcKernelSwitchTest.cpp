// The kernel's OPC driver exists whatever the protocol at start, so the settings dialog can switch to OPC:
// the OPC start-up does nothing in a serial mode, and after the switch the device answers through the
// OPC server.

#include <gtest/gtest.h>

#include "common/frame/PosixSerialChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "tests/thermodesk/opc/OpcClientFixture.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/OpcStartUp.h"

namespace opc_testing {
namespace {

using namespace thermodesk;

// A transport the kernel owns that forwards to the test's simulated server.
class Forward final : public opc::OpcTransport {
public:
    explicit Forward(opc::OpcTransport& to) : to_(to) {}
    opc::OpcConnection Connect(const opc::OpcServerAddress& address) override { return to_.Connect(address); }

private:
    opc::OpcTransport& to_;
};

using OpcKernelSwitchTest = OpcClientFixture;

TEST_F(OpcKernelSwitchTest, SwitchToOpcStartsTheOpcDriver) {
    kernel_testing::WriteCp1251Lines(dir / "td.ini", {"[System]", "CommPort=" + (dir / "no-port").string(), "Protocol=dorvi",
                                                      "Attempts=3"});
    kernel_testing::WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "SystemOPC=Furnace1", "WorkZone=1"});
    kernel_testing::RecordingLog log;
    KernelSetup setup;
    setup.settingsFile = dir / "td.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    setup.opc.transport = std::make_unique<Forward>(*server);
    setup.opc.programFile = dir / "thermodesk";
    CKernel kernel(std::move(setup));
    StartOpcMode(kernel, [] { return 9; });
    EXPECT_FALSE(std::filesystem::exists(dir / "thermodesk.opc"));  // a serial mode writes no tag file

    kernel.ChangeProtocol(ProtocolKind::Opc);
    StartOpcMode(kernel, [] { return 9; });
    EXPECT_TRUE(std::filesystem::exists(dir / "thermodesk.opc"));
    const auto zone = *kernel.Devices().At(0);
    EXPECT_TRUE(kernel_testing::WaitUntil([&] { return zone->Answering(); }));
    kernel.StopPolling();
    EXPECT_EQ(kernel.Opc()->StationId(), 9);
    EXPECT_FALSE(server->WritesOf("Furnace1/00_DEV_SystemTag").empty());
}

}  // namespace
}  // namespace opc_testing
