// The kernel in OPC mode with the simulated server: the OPC driver exists whatever the protocol at start,
// so the settings dialog can switch to OPC (the start-up does nothing in a serial mode, and after the
// switch the device answers through the OPC server); a changed login takes effect at once; a tag file
// that cannot be written ends the start with its path and reason.

#include <gtest/gtest.h>

#include <cerrno>

#include "common/frame/PosixSerialChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "tests/thermodesk/opc/OpcClientFixture.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/OpcStartUp.h"

namespace opc_testing {
namespace {

using namespace thermodesk;

class OpcKernelSwitchTest : public OpcClientFixture {
  protected:
    std::unique_ptr<CKernel> MakeKernel(const std::string& protocol) {
        kernel_testing::WriteCp1251Lines(
            dir / "td.ini", {"[System]", "CommPort=" + (dir / "no-port").string(), "Protocol=" + protocol,
                             "Attempts=3", "RemHost="});
        kernel_testing::WriteCp1251Lines(
            dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "SystemOPC=Furnace1", "WorkZone=1"});
        KernelSetup setup;
        setup.settingsFile = dir / "td.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::make_unique<serial::PosixSerialChannel>();
        setup.log = &log;
        setup.opc.transport = std::make_unique<ForwardingTransport>(*server);
        setup.opc.programFile = dir / "thermodesk";
        return std::make_unique<CKernel>(std::move(setup));
    }

    kernel_testing::RecordingLog log;
};

TEST_F(OpcKernelSwitchTest, SwitchToOpcStartsTheOpcDriver) {
    const auto made = MakeKernel("dorvi");
    CKernel& kernel = *made;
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

TEST_F(OpcKernelSwitchTest, AChangedLoginWritesTheTagFileAndConnectsAtOnce) {
    const auto kernel = MakeKernel("opc");
    ASSERT_EQ(StartOpcMode(*kernel, [] { return 9; }), "");
    const auto zone = *kernel->Devices().At(0);
    ASSERT_TRUE(kernel_testing::WaitUntil([&] { return zone->Answering(); }));
    kernel->SetRemote({"plant2", "operator", "secret"});
    ASSERT_TRUE(kernel_testing::WaitUntil([&] {
        return std::count(server->calls.begin(), server->calls.end(), "connect plant2|TELMIRA.TBS.OPC") == 1;
    }));
    const std::string file = testing_support::ReadFileBytes(dir / "thermodesk.opc");
    EXPECT_EQ(file.rfind("[plant2]\nUserName = operator\nPassword = secret\n", 0), 0U) << file;
    EXPECT_TRUE(
        kernel_testing::WaitUntil([&] { return kernel->OpcLinkText() == "OPC sim://plant2: связь есть"; }));
    // The same login again changes nothing.
    kernel->SetRemote({"plant2", "operator", "secret"});
    kernel->StopPolling();
    EXPECT_EQ(std::count(server->calls.begin(), server->calls.end(), "connect plant2|TELMIRA.TBS.OPC"), 1);
}

TEST_F(OpcKernelSwitchTest, AnUnwritableTagFileEndsTheStartWithItsPathAndReason) {
    // Not even root replaces a folder by a file.
    std::filesystem::create_directory(dir / "thermodesk.opc");
    const auto kernel = MakeKernel("opc");
    const std::string failure = StartOpcMode(*kernel, [] { return 9; });
    EXPECT_EQ(failure, std::string(opc::kTagFileUnwritableText) + (dir / "thermodesk.opc").string() + ": " +
                           "это папка (EISDIR).");
    EXPECT_FALSE(kernel->Opc()->Ready());
    EXPECT_EQ(log.Messages().back(), failure);
}

}  // namespace
}  // namespace opc_testing
