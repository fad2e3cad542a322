// The window's logic under load: the real graph timer (10 ms) and logging timer (1 s) on their own
// threads, the polling thread on the in-process plant (programs running, controllers falling silent
// and coming back), and this thread as the user-interface thread refreshing the view every few
// milliseconds while it selects nodes, edits steps, starts and stops, adds and deletes devices and
// sends the computer to sleep and back. Run under ThreadSanitizer, which fails the run on any race.

#include <gtest/gtest.h>

#include <random>

#include "tests/thermodesk/console/mainwindow/ConsoleFixture.h"

namespace {

using namespace thermodesk;
using namespace std::chrono_literals;

class ConsoleStress : public console_testing::ConsoleFixture {
  protected:
    std::mt19937 random{20240506};

    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    std::vector<TreeItem*> Nodes() {
        std::vector<TreeItem*> nodes;
        const std::function<void(const std::vector<std::unique_ptr<TreeItem>>&)> walk =
            [&](const auto& items) {
                for (const auto& item : items) {
                    nodes.push_back(item.get());
                    walk(item->children);
                }
            };
        walk(console->Tree().Roots());
        return nodes;
    }

    void Step() {
        console->RefreshView();
        switch (Pick(14)) {
            case 0: {
                const auto nodes = Nodes();
                console->TreeChange(nodes[Pick(nodes.size())]->handle);
                console->TreeClick();
                break;
            }
            case 1:
                console->IndTimerTick();
                break;
            case 2:
                console->GridEnter(true);
                console->ProgramRowChosen(static_cast<int>(1 + Pick(3)));
                console->GridEnter(false);
                console->StepCellChosen(static_cast<int>(1 + Pick(4)), 1);
                break;
            case 3: {
                const int step = console->Grids().steps.row;
                console->Grids().cells[static_cast<std::size_t>(step)] = {std::to_string(Pick(1500)), "10",
                                                                          "5"};
                console->StepEnter();
                break;
            }
            case 4:
                console->StartButton();
                break;
            case 5:
                console->StopButton();
                break;
            case 6:
                if (Pick(10) == 0) console->AddDevice();
                break;
            case 7:
                if (Pick(10) == 0 && Nodes().size() > 6 && console->Selected() &&
                    console->Selected()->device) {
                    console->DeleteSelected();
                }
                break;
            case 8:
                if (Pick(40) == 0) {
                    console->PowerBroadcast(true);
                    console->PowerBroadcast(false);
                }
                break;
            case 9:
                plant.SetFault(static_cast<std::uint8_t>(1 + Pick(3)),
                               {static_cast<plantsim::FaultKind>(Pick(2)), 0});
                break;
            case 10:
                plant.Start(static_cast<std::uint8_t>(1 + Pick(3)), 1, 1, 1);
                break;
            case 11:
                plant.Advance(std::chrono::seconds(30));
                break;
            case 12:
                if (Pick(50) == 0) console->WatchdogTick();
                break;
            default:
                console->RecordTextEdited(kDetailField, "Вал " + std::to_string(Pick(10)));
                break;
        }
    }
};

TEST_F(ConsoleStress, TimersPollingAndTheUserInterfaceThreadTogether) {
    WriteFiles();
    for (std::uint8_t address : {1, 2, 3}) plant.SetProgram(address, 1, 1, {{500, 1, 100}, {900, 1, 100}});
    kernel_testing::WriteCp1251Lines(
        dir / "Devices.set",
        {"[Group0]", "Caption=A", "GraphSpd=1", "PrtclDir=" + (dir / "p").string() + "/", "PrtclPer=1",
         "[Group0_Device0]", "Address=1", "[Group0_Device0_Heater0]", "HeatSection=1", "[Group0_Device1]",
         "Address=2", "[Group1]", "Caption=B", "GraphSpd=1", "[Group1_Device0]", "Address=3"});
    Open();
    host.answerYes = true;

    // Long enough for the logging timer to tick a few times; the steps are what matters.
    const auto end = std::chrono::steady_clock::now() + 2500ms;
    int steps = 0;
    while (std::chrono::steady_clock::now() < end) {
        Step();
        ++steps;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GT(steps, 100);
    EXPECT_TRUE(console->Kernel()->Polling());
    EXPECT_TRUE(console->CloseQuery());
    console->FormClose();
    EXPECT_EQ(console->Kernel(), nullptr);
}

}  // namespace
