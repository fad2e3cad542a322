// The settings' DTRState and RTSState reach the serial channel: after the kernel opens the port at
// start and after every reopen.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/CKernel.h"

namespace {

using namespace thermodesk;
using Calls = std::vector<std::string>;

// A line without controllers that notes every open and modem-line level, in order.
class ModemLineChannel final : public serial::SerialChannel {
  public:
    // Open notes "open" before any line level, so each expected list shows whether the kernel sets
    // DTR and RTS only after the port is open.
    serial::IoResult Open() override {
        Note("open");
        open_ = true;
        return {};
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    serial::IoResult Read(std::span<std::uint8_t>) override { return {serial::IoStatus::TimedOut, 0, ""}; }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override {
        return {serial::IoStatus::Ok, bytes.size(), ""};
    }
    void PurgeInput() override {}
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool on) override {
        Note(on ? "DTR on" : "DTR off");
        return {};
    }
    serial::IoResult SetRts(bool on) override {
        Note(on ? "RTS on" : "RTS off");
        return {};
    }

    // Taken returns the calls noted so far and empties the list in the same locked step, so each
    // check sees only the calls made since the previous check.
    Calls Taken() {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

  private:
    // Note and Taken share the mutex, so a call noted from another thread cannot be lost between
    // the read and the clearing in Taken.
    void Note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    std::mutex mutex_;
    Calls calls_;
    bool open_ = false;
};

TEST(KernelModemLines, TheSettingsLevelsFollowEveryOpenOfThePort) {
    struct Case {
        const char* dtrState;
        const char* rtsState;
        const char* dtr;
        const char* rts;
    };
    // Any non-zero number switches a line on.
    const Case cases[] = {{"0", "0", "DTR off", "RTS off"},
                          {"1", "0", "DTR on", "RTS off"},
                          {"0", "1", "DTR off", "RTS on"},
                          {"1", "2", "DTR on", "RTS on"}};
    // Each case builds its own settings file, log and kernel, so no level or call carries over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DTRState=" << c.dtrState << " RTSState=" << c.rtsState);
        testing_support::TempDir dir;
        kernel_testing::RecordingLog log;
        kernel_testing::WriteCp1251Lines(
            dir / "thermodesk.ini",
            {"[System]", "CommPort=/dev/ttyS0", "ByteTime=20", std::string("DTRState=") + c.dtrState,
             std::string("RTSState=") + c.rtsState});
        auto channel = std::make_unique<ModemLineChannel>();
        ModemLineChannel& line = *channel;
        KernelSetup setup;
        setup.settingsFile = dir / "thermodesk.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::move(channel);
        setup.log = &log;
        CKernel kernel(std::move(setup));
        // The expected order is the open, then DTR, then RTS; for the case {"1", "2"} it is
        // "open", "DTR on", "RTS on", because 2 is non-zero.
        const Calls afterOpen{"open", c.dtr, c.rts};
        EXPECT_EQ(line.Taken(), afterOpen) << "at start";
        // Close is not noted, so after a successful reopen the list again starts with "open" and
        // must repeat the same two levels.
        ASSERT_TRUE(kernel.ReopenPort());
        EXPECT_EQ(line.Taken(), afterOpen) << "after a reopen";
        // Polling is stopped at the end of each case, before the kernel is destroyed with the loop
        // body.
        kernel.StopPolling();
    }
}

}  // namespace
