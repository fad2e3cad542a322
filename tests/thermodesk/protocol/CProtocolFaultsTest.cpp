// What the writer says and does when its file goes away or the disk refuses rows: no row may go
// silently into a removed file or onto a full disk.
#include "thermodesk/protocol/CProtocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/text/Numbers.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "tests/thermodesk/protocol/SteppingClock.h"

namespace thermodesk {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

// Start of the stepping clock here; file names are stamped from it, so a file opened n seconds
// later is named ...-14-07-(09+n).csv.
const timekeeping::LocalDateTime kStart{2013, 3, 5, 14, 7, 9, 0};

ProtocolTickInput HeatingDevice() {
    ProtocolTickInput device;
    device.enabled = device.loggingEnabled = true;
    device.workZone = 1;
    device.state.Phase = kPhaseHeating;
    device.state.Temperature = 640.5f;
    device.state.Program = 2;
    device.state.Step = 3;
    return device;
}

// Adds only to the seconds field, with no carry into minutes, which holds while 9 +
// secondsAfterStart stays below 60.
timekeeping::LocalDateTime At(int secondsAfterStart) {
    timekeeping::LocalDateTime t = kStart;
    t.second += secondsAfterStart;
    return t;
}

// Expected bytes of a file opened at that second: a header with empty texts stamped with that
// time, then its first row.
std::string HeaderAndRowAt(int second) {
    return FormatProtocolHeader({}, At(second)) + FormatDataRow(HeatingDevice().state, At(second));
}

// Address 0x10 with work zone 1 gives the 1010 name prefix, and period 1 makes every tick write a
// row.
struct Writer {
    testing_support::TempDir dir;
    fs::path folder = dir / "протоколы";
    thermodesk::testing::SteppingClock clock;
    kernel_testing::RecordingLog log;
    CProtocol protocol{clock};

    Writer() {
        protocol.SetPrtclDir(folder.string() + "/");
        protocol.SetAddress(0x10);
        protocol.SetPrtclPer(1);
        protocol.ReportTo(log);
    }
    // Logs without a header source, then advances one second, so the n-th tick (counting from 0)
    // runs at kStart + n.
    void Tick() {
        protocol.LogTick(HeatingDevice(), {});
        clock.Advance(1);
    }
    fs::path File(int second) const {
        // For example, File(2) is the folder's 1010-2013-03-05-14-07-11.csv.
        return folder / text::Format("1010-2013-03-05-14-07-%02d.csv", kStart.second + second);
    }
};

TEST(CProtocolFaults, AFileThatLeavesItsPathIsFollowedByANewFileWithAFullHeader) {
    struct Case {
        const char* name;
        std::function<void(Writer&)> remove;
    };
    // Each case takes the open file away from its path in a different way; in the last one the
    // path still exists but holds another file.
    const Case cases[] = {
        {"the folder removed", [](Writer& w) { fs::remove_all(w.folder); }},
        {"the file removed", [](Writer& w) { fs::remove(w.File(0)); }},
        {"another file renamed over it",
         [](Writer& w) {
             testing_support::WriteFileBytes(w.dir / "other.csv", "someone else's");
             fs::rename(w.dir / "other.csv", w.File(0));
         }},
    };
    for (const auto& c : cases) {
        Writer w;
        w.Tick();
        w.Tick();
        // Rows from seconds 0 and 1 are in the first file before it is taken away.
        ASSERT_EQ(w.protocol.RowCount(), 2) << c.name;
        c.remove(w);
        w.Tick();  // second 2: notices, and goes on at once
        w.Tick();
        // The replacement is named after second 2, the tick that noticed the loss.
        EXPECT_EQ(w.protocol.FileName(), w.File(2).filename().string()) << c.name;
        // Counting restarts with the new file, so only the rows from seconds 2 and 3 count.
        EXPECT_EQ(w.protocol.RowCount(), 2) << c.name;
        // The new file carries nothing over from the lost one.
        EXPECT_EQ(ReadFileBytes(w.File(2)), HeaderAndRowAt(2) + FormatDataRow(HeatingDevice().state, At(3)))
            << c.name;
        // Tick 3 writes into the new file and adds no further message.
        EXPECT_EQ(w.log.Messages(),
                  std::vector<std::string>{std::string(kProtocolFileLostText) + ": " + w.File(0).string() +
                                           "; " + kProtocolGoesOnText + " " + w.File(2).string()})
            << c.name << ": said once, with both paths";
    }
}

TEST(CProtocolFaults, AFileThatStaysWhereItIsIsWrittenOnWithoutAWord) {
    Writer w;
    for (int i = 0; i < 4; ++i) w.Tick();
    // A hard link elsewhere (a backup tool, say) does not move the file.
    fs::create_hard_link(w.File(0), w.dir / "copy.csv");
    w.Tick();
    // All five rows, ticks 0 to 4, are counted in the one file.
    EXPECT_EQ(w.protocol.RowCount(), 5);
    EXPECT_TRUE(w.log.Messages().empty());
}

TEST(CProtocolFaults, RowsRefusedByAFullDiskAreSaidOnceAndTheFirstRowThatFitsToo) {
    Writer w;
    // The limit equals the header plus one row, so the first tick fills the file exactly and any
    // later row exceeds it.
    const std::size_t fits = HeaderAndRowAt(0).size();
    const int outcome = testing_support::RunWithFileSizeLimit(fits, [&] {
        w.Tick();  // header and row fit
        w.Tick();  // refused
        w.Tick();  // refused: no second message
        // From here the size limit no longer refuses rows, so the next tick writes.
        testing_support::FreeTheDisk();
        w.Tick();
        w.Tick();
        const std::vector<std::string> expected{
            std::string(kProtocolRowLostText) + ": " + w.File(0).string() + ": файл слишком велик (EFBIG)",
            std::string(kProtocolRowsAgainText) + ": " + w.File(0).string()};
        // Three rows: seconds 0, 3 and 4. The two refused rows are not counted, and recovery is
        // said once although two ticks succeed; the body's 0 or 1 is checked outside.
        return w.log.Messages() == expected && w.protocol.RowCount() == 3 ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
}

TEST(CProtocolFaults, AFolderThatCannotBeMadeIsSaidOnceWhileEveryTickTriesAgain) {
    Writer w;
    // A plain file at the folder's path makes creating the folder fail.
    testing_support::WriteFileBytes(w.folder, "a file where the folder should be");
    w.Tick();
    w.Tick();
    // Nothing is open, yet the second failing tick adds no message.
    EXPECT_TRUE(w.protocol.FileName().empty());
    ASSERT_EQ(w.log.Messages().size(), 1u);
    // The reason after the last colon comes from the system, so only the prefix with the intended
    // path is checked.
    EXPECT_TRUE(
        w.log.Messages()[0].starts_with(std::string(kProtocolRowLostText) + ": " + w.File(0).string() + ": "))
        << w.log.Messages()[0];
    fs::remove(w.folder);
    w.Tick();
    // With the blocker gone, tick 2 opens its file at once, and a second message is logged.
    EXPECT_EQ(w.protocol.FileName(), w.File(2).filename().string());
    EXPECT_EQ(w.log.Messages().size(), 2u);
}

}  // namespace
}  // namespace thermodesk
