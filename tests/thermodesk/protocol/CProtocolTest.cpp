/*
 * Checks CProtocol's file life cycle against a stepping clock that starts at 14:07:09 on
 * 2013-03-05 and moves one second per Tick. A file opens on the first tick of a switched-on device
 * in heating and asks the header source once. It writes a row on the file's tick 0 and every
 * period ticks after that, and ends on a return to waiting, a no-answer row, a sleep marker or a
 * plain Close. Expected bytes are built with FormatProtocolHeader and FormatDataRow, and whole
 * files are compared. Other tests cover naming, folders and switched-off ticks.
 */
#include "thermodesk/protocol/CProtocol.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/protocol/SteppingClock.h"

namespace thermodesk {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

// Cyrillic text in the source is UTF-8, while file bytes are compared in CP1251.
std::string Cp(std::string_view utf8) {
    return text::Utf8ToCp1251(utf8);
}

class CProtocolTest : public ::testing::Test {
  protected:
    // Phase is not set here; each test sets heating before it expects a file, and the first test
    // relies on the starting phase opening nothing.
    CProtocolTest() {
        protocol.SetPrtclDir((dir.Path() / "протоколы").string() + "/");
        protocol.SetAddress(0x10);
        protocol.SetPrtclPer(10);
        device.enabled = true;
        device.loggingEnabled = true;
        device.workZone = 1;
        device.state.Temperature = 500.0625f;
        device.state.Program = 3;
        device.state.Step = 2;
    }

    fs::path Folder() const { return dir.Path() / "протоколы"; }

    // One logging tick, then the clock moves on by one second.
    void Tick() {
        // Counting calls shows whether a header was asked for, which happens once per opened file
        // and not when opening fails.
        protocol.LogTick(device, [this] {
            ++headerCalls;
            return header;
        });
        clock.Advance(1);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    void SetPhase(std::uint8_t phase) { device.state.Phase = phase; }

    static std::string HeaderAt(const std::string& time, const ProtocolHeader& h) {
        return FormatProtocolHeader(h, ParseTime(time));
    }
    // Reads hh:mm:ss at fixed positions; the date is always the clock's 2013-03-05.
    static timekeeping::LocalDateTime ParseTime(const std::string& hhmmss) {
        return {2013,
                3,
                5,
                std::stoi(hhmmss.substr(0, 2)),
                std::stoi(hhmmss.substr(3, 2)),
                std::stoi(hhmmss.substr(6, 2)),
                0};
    }
    // A heating row at the given time with the device's temperatures and program.
    std::string RowAt(const std::string& hhmmss) const {
        // Uses device.state as it stands, so tests set Phase back to heating before building rows
        // that were written in heating.
        return FormatDataRow(device.state, ParseTime(hhmmss));
    }

    testing_support::TempDir dir;
    thermodesk::testing::SteppingClock clock;  // 14:07:09
    CProtocol protocol{clock};
    ProtocolTickInput device;
    ProtocolHeader header{"Печь 1", "Зона 1", "Вал", "Закалка", "Иванов", "партия 7"};
    int headerCalls = 0;
};

TEST_F(CProtocolTest, RowEveryPeriodAndCloseWithoutEndLineWhenTheProcessEnds) {
    Ticks(3);  // waiting: nothing opens
    EXPECT_EQ(protocol.FileName(), "");
    EXPECT_FALSE(fs::exists(Folder()));

    SetPhase(kPhaseHeating);  // 14:07:12
    Tick();
    EXPECT_EQ(protocol.FileName(), "1010-2013-03-05-14-07-12.csv");
    EXPECT_EQ(protocol.RowCount(), 1);
    // Rows come on the file's ticks 0, 10 and 20, at 14:07:12, :22 and :32.
    Ticks(24);  // up to 14:07:36, 25 s of process
    EXPECT_EQ(protocol.RowCount(), 3);
    SetPhase(kPhaseWaiting);
    Tick();  // 14:07:37: tick 25 is off the period, so no last row
    EXPECT_EQ(protocol.FileName(), "");
    EXPECT_EQ(protocol.RowCount(), 0);
    // One header for the one file.
    EXPECT_EQ(headerCalls, 1);

    // The expected rows were written in heating.
    device.state.Phase = kPhaseHeating;
    const std::string expected =
        HeaderAt("14:07:12", header) + RowAt("14:07:12") + RowAt("14:07:22") + RowAt("14:07:32");
    EXPECT_EQ(ReadFileBytes(Folder() / "1010-2013-03-05-14-07-12.csv"), expected);
    // The waiting ticks before heating made no file of their own.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(CProtocolTest, ReturnToWaitingOnAPeriodTickWritesAWaitingRowLast) {
    // With period 2, tick 0 at :09 writes a row and tick 1 at :10 does not.
    protocol.SetPrtclPer(2);
    SetPhase(kPhaseHeating);
    Ticks(2);  // rows at tick 0
    SetPhase(kPhaseWaiting);
    Tick();  // tick 2: row in waiting, then close
    const std::string name = "1010-2013-03-05-14-07-09.csv";
    // This copy is taken while still waiting, for the last row, before Phase goes back to heating
    // for the first row.
    CState waiting = device.state;
    std::string expected = HeaderAt("14:07:09", header);
    device.state.Phase = kPhaseHeating;
    expected += RowAt("14:07:09");
    expected += FormatDataRow(waiting, ParseTime("14:07:11"));
    EXPECT_EQ(ReadFileBytes(Folder() / name), expected);
    EXPECT_EQ(protocol.FileName(), "");

    // The new file takes the second of this tick, 14:07:12.
    SetPhase(kPhaseHeating);  // a second run starts a new file
    Tick();
    EXPECT_EQ(protocol.FileName(), "1010-2013-03-05-14-07-12.csv");
    EXPECT_EQ(headerCalls, 2);
}

TEST_F(CProtocolTest, NoAnswerRowClosesTheFile) {
    SetPhase(kPhaseHeating);
    // Eleven ticks leave the clock at :20, the time of the no-answer row.
    Ticks(11);                 // rows at 14:07:09 and 14:07:19
    protocol.CloseNoAnswer();  // 14:07:20
    EXPECT_EQ(protocol.FileName(), "");
    EXPECT_EQ(protocol.RowCount(), 0);
    const std::string expected = HeaderAt("14:07:09", header) + RowAt("14:07:09") + RowAt("14:07:19") +
                                 FormatNoAnswerRow(ParseTime("14:07:20"));
    EXPECT_EQ(ReadFileBytes(Folder() / "1010-2013-03-05-14-07-09.csv"), expected);
    // Closing again with nothing open changes nothing, so the no-answer row stays the file's last
    // line.
    protocol.CloseNoAnswer();  // no file: nothing
    protocol.CloseForSleep();
    EXPECT_EQ(ReadFileBytes(Folder() / "1010-2013-03-05-14-07-09.csv"), expected);
}

TEST_F(CProtocolTest, SleepMarkerClosesAndTheNextTickStartsANewFile) {
    SetPhase(kPhaseHeating);
    // With period 10, only the row at :09 is written.
    Ticks(3);
    protocol.CloseForSleep();
    const std::string first = "1010-2013-03-05-14-07-09.csv";
    const std::string bytes = ReadFileBytes(Folder() / first);
    EXPECT_EQ(bytes, HeaderAt("14:07:09", header) + RowAt("14:07:09") +
                         Cp("\r\n======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========"));
    // Three ticks left the clock at :12, and 60 s more gives the 14:08:12 name.
    clock.Advance(60);  // asleep
    Tick();
    EXPECT_EQ(protocol.FileName(), "1010-2013-03-05-14-08-12.csv");
    EXPECT_EQ(protocol.RowCount(), 1);
    // The closed file is not reopened or appended to.
    EXPECT_EQ(ReadFileBytes(Folder() / first), bytes);
}

TEST_F(CProtocolTest, ProgramEndClosesWithoutEndLine) {
    SetPhase(kPhaseHeating);
    Tick();
    protocol.Close();
    EXPECT_EQ(protocol.FileName(), "");
    EXPECT_EQ(ReadFileBytes(Folder() / "1010-2013-03-05-14-07-09.csv"),
              HeaderAt("14:07:09", header) + RowAt("14:07:09"));
    {
        // Destroyed at the end of the block with its file open; its row must be in the file
        // afterwards, with no end line appended.
        CProtocol scoped(clock);
        scoped.SetPrtclDir(Folder().string() + "/");
        scoped.SetAddress(0x20);
        scoped.LogTick(device, {});  // without a header source the texts are empty
    }
    // Address 0x20 gives the 2010 prefix, and the clock is at :10 after the earlier tick.
    EXPECT_EQ(ReadFileBytes(Folder() / "2010-2013-03-05-14-07-10.csv"),
              HeaderAt("14:07:10", {}) + RowAt("14:07:10"));
}

TEST_F(CProtocolTest, SwitchedOffTicksAreNotCounted) {
    protocol.SetPrtclPer(3);
    SetPhase(kPhaseHeating);
    Tick();  // tick 0: row
    struct Off {
        bool enabled, logging;
        std::uint32_t period;
    };
    // Device off, logging off and period 0 each stop a tick from counting, over 15 ticks in all.
    for (const Off off : {Off{false, true, 3}, Off{true, false, 3}, Off{true, true, 0}}) {
        device.enabled = off.enabled;
        device.loggingEnabled = off.logging;
        protocol.SetPrtclPer(off.period);
        Ticks(5);
    }
    device.enabled = device.loggingEnabled = true;
    protocol.SetPrtclPer(3);
    Ticks(2);  // ticks 1 and 2
    // Ticks 1 and 2 are off the period of 3.
    EXPECT_EQ(protocol.RowCount(), 1);
    Tick();  // tick 3
    // Tick 3 of the file is on the period, which shows the 15 switched-off ticks did not move the
    // count.
    EXPECT_EQ(protocol.RowCount(), 2);
}

TEST_F(CProtocolTest, SwitchedOffDeviceOpensNothing) {
    SetPhase(kPhaseHeating);
    device.loggingEnabled = false;
    Ticks(3);
    EXPECT_EQ(protocol.FileName(), "");
    // With no file and no folder, no header is asked for either.
    EXPECT_EQ(headerCalls, 0);
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(CProtocolTest, ExistingFileIsNeverTouchedAndTheNextTickTakesANewName) {
    fs::create_directories(Folder());
    testing_support::WriteFileBytes(Folder() / "1010-2013-03-05-14-07-09.csv", "keep me");
    SetPhase(kPhaseHeating);
    // The name for :09 is taken, so this tick opens nothing and the old file keeps its bytes.
    Tick();
    EXPECT_EQ(protocol.FileName(), "");
    EXPECT_EQ(headerCalls, 0);
    EXPECT_EQ(ReadFileBytes(Folder() / "1010-2013-03-05-14-07-09.csv"), "keep me");
    Tick();
    // One second later the name is free.
    EXPECT_EQ(protocol.FileName(), "1010-2013-03-05-14-07-10.csv");
    EXPECT_EQ(protocol.RowCount(), 1);
}

TEST_F(CProtocolTest, FolderIsCreatedWithItsParentsAndBackslashesAreSeparators) {
    // Backslashes split this path into nested folders, all created by the first tick.
    protocol.SetPrtclDir(dir.Path().string() + "\\цех\\печь 2\\");
    protocol.SetAddress(0x7F);
    device.workZone = 2;
    device.heatSection = 8;
    SetPhase(kPhaseHeating);
    Tick();
    // The name begins with the address in hex, then the work zone, then the heat section: 7F, 2
    // and 8.
    EXPECT_EQ(protocol.FileName(), "7F28-2013-03-05-14-07-09.csv");
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "цех" / "печь 2" / "7F28-2013-03-05-14-07-09.csv"));
}

TEST_F(CProtocolTest, AFolderWithoutTrailingSeparatorIsStillTheFolder) {
    protocol.SetPrtclDir((dir.Path() / "prot").string());
    SetPhase(kPhaseHeating);
    Tick();
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "prot" / "1010-2013-03-05-14-07-09.csv"));
    // A separator is added, so the file name is not glued onto the folder's name.
    EXPECT_FALSE(fs::exists(dir.Path() / "prot1010-2013-03-05-14-07-09.csv"));
}

TEST_F(CProtocolTest, FolderThatCannotBeCreatedIsRetriedEveryTick) {
    // A file at blocker makes creating blocker/sub fail on every tick.
    testing_support::WriteFileBytes(dir.Path() / "blocker", "a file where the folder should be");
    protocol.SetPrtclDir((dir.Path() / "blocker" / "sub").string() + "/");
    SetPhase(kPhaseHeating);
    Ticks(3);
    EXPECT_EQ(protocol.FileName(), "");
    EXPECT_EQ(protocol.RowCount(), 0);
    EXPECT_EQ(headerCalls, 0);
    protocol.CloseNoAnswer();  // nothing open: nothing to do
    fs::remove(dir.Path() / "blocker");
    // The first tick after the blocker is gone creates the folders and opens the file.
    Tick();  // 14:07:12
    EXPECT_EQ(protocol.FileName(), "1010-2013-03-05-14-07-12.csv");
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "blocker" / "sub" / "1010-2013-03-05-14-07-12.csv"));
}

TEST_F(CProtocolTest, FileWithoutFolderPrefixGoesToTheWorkingFolder) {
    testing_support::CurrentDirGuard cwd(dir.Path());
    // An empty folder string leaves the file name relative, so the file lands in the working
    // folder, here the temp dir.
    protocol.SetPrtclDir("");
    SetPhase(kPhaseHeating);
    Tick();
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "1010-2013-03-05-14-07-09.csv"));
}

TEST_F(CProtocolTest, SettingsReadBack) {
    protocol.SetPrtclDir("./протоколы/");
    protocol.SetPrtclPer(45);
    protocol.SetAddress(0x33);
    // Read back as given, with the ./ and the trailing slash kept.
    EXPECT_EQ(protocol.PrtclDir(), "./протоколы/");
    EXPECT_EQ(protocol.PrtclPer(), 45u);
    EXPECT_EQ(protocol.Address(), 0x33);
}

}  // namespace
}  // namespace thermodesk
