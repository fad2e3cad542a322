// Sealed protocols in the kernel: every way a protocol closes leaves one ledger line naming why, with
// the digest and rows of the file as it was left; protocols that a kill left unsealed are sealed as
// recovered at the next start, once, and only the program's own.

#include <gtest/gtest.h>

#include <functional>

#include "common/seal/Ledger.h"
#include "common/seal/Sha256.h"
#include "plantsim/model/InProcessChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/CKernel.h"

namespace {

using namespace thermodesk;
using kernel_testing::CountingWallClock;
using kernel_testing::RecordingLog;
using kernel_testing::WriteCp1251Lines;

// Each test gets a fresh temporary directory, a log that keeps its messages and a clock that moves
// on one second per read. The protocol folder has a non-ASCII name, so its path reaches the kernel
// through the CP1251 settings file.
class KernelSealsTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    RecordingLog log;
    CountingWallClock clock;
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    std::filesystem::path folder = dir / "протоколы";

    // Rewrites both settings files on every call, so each kernel built in the loop below starts
    // from the same setup: one group whose single zone at address 1 writes protocols into the
    // folder. Polling is stopped before the kernel is handed out, so the zone's state is set by
    // the test through SetPhase.
    std::unique_ptr<CKernel> MakeKernel() {
        WriteCp1251Lines(dir / "thermodesk.ini", {"[System]", "ByteTime=50", "Attempts=2", "Protocol=dorvi"});
        WriteCp1251Lines(dir / "Devices.set",
                         {"[Group0]", "Caption=Печь 1", "PrtclDir=" + folder.string() + "/", "PrtclPer=1",
                          "[Group0_Device0]", "Caption=Зона 1", "Address=1"});
        KernelSetup setup;
        setup.settingsFile = dir / "thermodesk.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::make_unique<plantsim::InProcessChannel>(plant);
        setup.log = &log;
        setup.wallClock = &clock;
        auto kernel = std::make_unique<CKernel>(std::move(setup));
        kernel->StopPolling();
        return kernel;
    }

    // Gives the zone a reading of 250 degrees, program 1, step 1 and the given phase, plus a link
    // credit of 2. The next LogProtocols writes its row from this reading.
    static void SetPhase(CDevice& zone, std::uint8_t phase) {
        CState state;
        state.Temperature = 250.0f;
        state.Program = 1;
        state.Step = 1;
        state.Phase = phase;
        zone.SetState(state);
        zone.SetLinkCredit(2);
    }

    // Reads the ledger file from the protocol folder and checks it. The tests use its lines and
    // expect brokenAt to stay unset.
    seal::LedgerCheck Ledger() const {
        return seal::CheckLedger(testing_support::ReadFileBytes(folder / seal::kLedgerFileName));
    }

    // The ledger's line for `name` matches the file as it is now.
    void ExpectSealed(const seal::LedgerEntry& entry, const std::string& name, const char* end,
                      std::uint64_t rows) {
        // Size and digest are taken from the file on disk now, so the entry passes only if the
        // seal was written after the last row. progSha256 must equal kNoSidecar for these
        // protocols.
        const std::string bytes = testing_support::ReadFileBytes(folder / name);
        EXPECT_EQ(entry.file, name);
        EXPECT_EQ(entry.end, end);
        EXPECT_EQ(entry.rows, rows);
        EXPECT_EQ(entry.bytes, bytes.size());
        EXPECT_EQ(entry.sha256, seal::Sha256Hex(bytes));
        EXPECT_EQ(entry.progSha256, seal::kNoSidecar);
    }
};

// One way of closing a protocol: the reason the ledger line must name, and the action that closes
// it. The kernel is passed by reference so that "exit" can destroy it.
struct CloseCase {
    const char* end;
    std::function<void(std::unique_ptr<CKernel>&, CDevice&)> close;
};

// Each case builds a kernel over the same folder, writes two heating rows, closes the protocol one
// way and checks that exactly one ledger line was added for that file and reason.
TEST_F(KernelSealsTest, EveryWayAProtocolClosesIsSealedWithItsReason) {
    const CloseCase cases[] = {
        {"end",
         [](auto& kernel, CDevice& zone) {
             // Moving the zone to the waiting phase makes the next LogProtocols write one more row
             // and close the protocol. This file therefore holds 3 rows where the other cases hold
             // 2.
             SetPhase(zone, kPhaseWaiting);
             kernel->LogProtocols();  // the waiting row is the third
         }},
        {"noanswer", [](auto&, CDevice& zone) { zone.ResetForNoAnswer(); }},
        {"sleep", [](auto& kernel, CDevice&) { kernel->CloseProtocolsForSleep(); }},
        {"exit", [](auto& kernel, CDevice&) { kernel.reset(); }},
    };
    // The folder and its ledger outlive each kernel, so lines accumulate: the n-th case expects n
    // lines.
    std::size_t line = 0;
    for (const CloseCase& c : cases) {
        auto kernel = MakeKernel();
        // The zone is held here past the kernel's life. In the "exit" case its protocol file name
        // is still read after the kernel is destroyed.
        const auto zone = kernel->Devices().At(0).value_or(nullptr);
        ASSERT_TRUE(zone);
        SetPhase(*zone, kPhaseHeating);
        // Two rows while heating. The name is taken before closing because closing clears it, as
        // checked next.
        kernel->LogProtocols();
        kernel->LogProtocols();
        const std::string name = zone->Protocol().FileName();
        c.close(kernel, *zone);
        EXPECT_EQ(zone->Protocol().FileName(), "") << c.end;
        const seal::LedgerCheck ledger = Ledger();
        ASSERT_EQ(ledger.entries.size(), ++line) << c.end;
        EXPECT_FALSE(ledger.brokenAt);
        // "end" seals 3 rows and the others 2, for the reason given at the waiting phase.
        ExpectSealed(ledger.entries.back(), name, c.end, std::string(c.end) == "end" ? 3 : 2);
    }
}

// Leaves the folder as a kill would: a protocol of ours with a header and two rows but no ledger
// line, a file of another program's device, and a notes file whose name is not a protocol name.
// Only the first may be sealed.
TEST_F(KernelSealsTest, ProtocolsLeftUnsealedAreSealedAsRecoveredAtTheNextStartOnlyOnce) {
    const std::string row =
        "05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\" 01  01   НАГРЕВ   00:00:16  ------\"\r\n";
    std::filesystem::create_directories(folder);
    const std::string cut = "0110-2013-03-05-13-00-00.csv";      // ours, cut by a kill after two rows
    const std::string foreign = "0510-2013-03-05-13-00-00.csv";  // another program's device
    // Two header lines, then two rows. The seal counts only the rows, so the expected count is 2.
    testing_support::WriteFileBytes(folder / cut, "\r\n;;;;\"Группа: Печь 1\"\r\n" + row + row);
    testing_support::WriteFileBytes(folder / foreign, row);
    testing_support::WriteFileBytes(folder / "notes.csv", row);

    // Starting the kernel runs the recovery. It is destroyed at once, and with no state set no
    // protocol opens, so the recovery line is the only one.
    MakeKernel().reset();
    seal::LedgerCheck ledger = Ledger();
    ASSERT_EQ(ledger.entries.size(), 1u);
    // The digest and size must match the file exactly as it was left, so the recovery seals the
    // file without changing it.
    ExpectSealed(ledger.entries[0], cut, "recovered", 2);

    // The second start finds the file already in the ledger and adds no line.
    MakeKernel().reset();
    EXPECT_EQ(Ledger().entries.size(), 1u) << "a sealed file is never sealed again";
}

}  // namespace
