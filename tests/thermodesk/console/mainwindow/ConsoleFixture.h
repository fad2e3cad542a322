/*
 * Builds a MainConsole from a settings file and a Devices.set written into a temporary current
 * directory. Its channel is wired to an in-process plant whose controllers match the file's
 * addresses. Tests call WriteFiles, then Open, then drive the console through its public calls,
 * ticking timers by hand because FlagTimer only records its state. RecordingHost turns each prompt
 * into an events string and answers from its flags, so a test can check both what was asked and
 * what followed.
 */
#pragma once
// The window's logic on a real kernel polling an in-process plant: a host that answers the message
// boxes and records what was asked, timers that are plain switches, a settable millisecond counter.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "plantsim/model/InProcessChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/console/mainwindow/MainConsole.h"

namespace console_testing {

class RecordingHost final : public thermodesk::ConsoleHost {
  public:
    // Each entry is the kind followed by "caption | text", e.g. "ask: caption | text". Count
    // matches whole entries only.
    std::vector<std::string>
        events;  // in order: "error: ...", "warning: ...", "ask: ...", "terminate", "busy", "tray", "icons"
    bool answerOk = true;
    bool answerYes = true;
    thermodesk::WindowSizes sizes{845, 700, 345};

    void ShowError(const std::string& caption, const std::string& text) override {
        events.push_back("error: " + caption + " | " + text);
    }
    void ShowWarning(const std::string& caption, const std::string& text) override {
        events.push_back("warning: " + caption + " | " + text);
    }
    bool AskOkCancel(const std::string& caption, const std::string& text) override {
        events.push_back("ask: " + caption + " | " + text);
        return answerOk;
    }
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        events.push_back("ask: " + caption + " | " + text);
        return answerYes;
    }
    void RequestTermination() override { events.push_back("terminate"); }
    // The work runs at once on the calling thread, so its effects are in place when WhileBusy
    // returns.
    void WhileBusy(const std::function<void()>& work) override {
        events.push_back("busy");
        work();
    }
    thermodesk::WindowSizes Sizes() const override { return sizes; }
    void MinimiseToTray() override { events.push_back("tray"); }
    void RebuildTreeIcons() override { events.push_back("icons"); }

    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

class FlagTimer final : public thermodesk::SwitchTimer {
  public:
    bool on = false;
    int restarts = 0;
    bool Enabled() const override { return on; }
    void SetEnabled(bool enabled) override {
        // Counts only off-to-on switches, so enabling a timer that is already on is not a restart.
        if (enabled && !on) ++restarts;
        on = enabled;
    }
};

class SettableCounter final : public timekeeping::MillisecondCounter {
  public:
    // Atomic so that the test can move the time while other threads read it without a data race.
    std::atomic<std::uint32_t> now{1'000'000};
    std::uint32_t NowMs() const override { return now.load(); }
};

class ConsoleFixture : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    // Declared after dir, so it is built after the folder and destroyed before it, restoring the
    // working directory before the folder is removed.
    testing_support::CurrentDirGuard cwd{dir.Path()};  // protocol folders are relative to it
    kernel_testing::RecordingLog log;
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    RecordingHost host;
    FlagTimer uiTimer, indTimer, watchdogTimer;
    SettableCounter counter;
    testing_support::FixedWallClock wallClock;
    // Declared last, so the console is destroyed first, while the plant, host, timers, counter and
    // log it was given still exist.
    std::unique_ptr<thermodesk::MainConsole> console;

    std::filesystem::path Settings() const { return dir / "td.ini"; }

    // Two groups: "Печь 1" with zones 0x01 and 0x02, "Печь 2" with zone 0x03; all three answer.
    void WriteFiles(const std::vector<std::string>& extraSettings = {"ReadOnly=0"}) {
        // extraSettings is appended to these keys; passing any list replaces the default
        // ReadOnly=0.
        std::vector<std::string> settings{"[System]",    "CommPort=/dev/plant", "BaudRate=115200",
                                          "ByteTime=20", "Attempts=3",          "Validity=10"};
        settings.insert(settings.end(), extraSettings.begin(), extraSettings.end());
        kernel_testing::WriteCp1251Lines(Settings(), settings);
        kernel_testing::WriteCp1251Lines(
            dir / "Devices.set", {"[Group0]", "Caption=Печь 1", "[Group0_Device0]", "Caption=Зона 1 (%T)",
                                  "Address=1", "[Group0_Device1]", "Caption=Зона 2", "Address=2", "[Group1]",
                                  "Caption=Печь 2", "[Group1_Device0]", "Caption=Зона 3", "Address=3"});
        // Each Address in Devices.set gets a matching controller in the plant.
        for (std::uint8_t address : {1, 2, 3}) plant.AddDirectController(address);
    }

    void Open(bool startInTray = false) {
        thermodesk::ConsoleSetup setup;
        setup.settingsFile = Settings();
        setup.devicesFile = dir / "Devices.set";
        // The channel talks to the fixture's plant, so the plant must outlive the console.
        setup.channel = std::make_unique<plantsim::InProcessChannel>(plant);
        setup.log = &log;
        setup.counter = &counter;
        setup.wallClock = &wallClock;
        setup.idlePause = std::chrono::milliseconds(2);
        setup.startInTray = startInTray;
        console = std::make_unique<thermodesk::MainConsole>(
            std::move(setup), host, thermodesk::UiTimers{&uiTimer, &indTimer, &watchdogTimer});
        console->StartUp();
    }

    thermodesk::TreeItem& Root(int i) { return *console->Tree().Roots()[static_cast<std::size_t>(i)]; }
    thermodesk::TreeItem& Zone(int group, int zone) {
        return *Root(group).children[static_cast<std::size_t>(zone)];
    }

    // Selects the node as a click does, then waits until its device answers with its state read and
    // refreshes.
    void Click(thermodesk::TreeItem& item) {
        console->TreeChange(item.handle);
        console->TreeClick();
        // Group nodes carry no device and are not waited on.
        if (item.device) {
            // A failed ASSERT here returns only from Click; the test is marked failed, but the
            // caller carries on.
            ASSERT_TRUE(kernel_testing::WaitUntil(
                [&] { return item.device->KnownState().has_value() && item.device->StepCount.load() > 0; }));
        }
        // Refreshes only after the answer has arrived, so the view shows the state just read.
        console->RefreshView();
    }
};

}  // namespace console_testing
