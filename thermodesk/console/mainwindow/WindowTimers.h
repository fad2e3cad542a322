#pragma once
// The window's five timers as switches: UITimer, IndTimer and the watchdog on the user-interface thread
// (the window's own timers), GRTimer and LogTimer on timer threads. The run (RunSession) switches them
// all off before a suspend of the computer and gives each its state back after the resume.
// Threads: the user-interface thread switches them.

#include <array>

#include "thermodesk/kernel/SwitchTimer.h"

namespace thermodesk {

// The window's own timers, made by the widget layer.
struct UiTimers {
    SwitchTimer* ui = nullptr;        // UITimer, 200 ms: the view refresh
    SwitchTimer* ind = nullptr;       // IndTimer, 500 ms: digit blinking
    SwitchTimer* watchdog = nullptr;  // ThreadRestartTimer, 30 s
};

class WindowTimers final {
  public:
    WindowTimers(const UiTimers& ui, SwitchTimer& log, SwitchTimer& graph)
        : all_{ui.ind, &log, ui.ui, &graph, ui.watchdog} {}

    SwitchTimer& Ind() const { return *all_[0]; }
    SwitchTimer& Log() const { return *all_[1]; }
    SwitchTimer& Ui() const { return *all_[2]; }
    SwitchTimer& Graph() const { return *all_[3]; }
    SwitchTimer& Watchdog() const { return *all_[4]; }

  private:
    std::array<SwitchTimer*, 5> all_;
};

}  // namespace thermodesk
