#pragma once
// The window's five timers as switches: UITimer, IndTimer and the watchdog on the user-interface thread
// (the window's own timers), GRTimer and LogTimer on timer threads. A suspend of the computer disables
// all five and remembers how they were; the resume gives each its remembered state back.
// Threads: the user-interface thread switches them.

#include <array>

namespace thermodesk {

class SwitchTimer {
public:
    virtual ~SwitchTimer() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// Any timer with Start, Stop and Running (the periodic timers, the logging timer).
template <typename Timer>
class StartStopSwitch final : public SwitchTimer {
public:
    explicit StartStopSwitch(Timer& timer) : timer_(timer) {}
    bool Enabled() const override { return timer_.Running(); }
    void SetEnabled(bool enabled) override {
        if (enabled) {
            timer_.Start();
        } else {
            timer_.Stop();
        }
    }

private:
    Timer& timer_;
};

// The window's own timers, made by the widget layer.
struct UiTimers {
    SwitchTimer* ui = nullptr;        // UITimer, 200 ms: the view refresh
    SwitchTimer* ind = nullptr;       // IndTimer, 500 ms: digit blinking
    SwitchTimer* watchdog = nullptr;  // ThreadRestartTimer, 30 s
};

class WindowTimers final {
public:
    // In the order the suspend remembers them: IndTimer, LogTimer, UITimer, GRTimer, watchdog.
    WindowTimers(const UiTimers& ui, SwitchTimer& log, SwitchTimer& graph)
        : all_{ui.ind, &log, ui.ui, &graph, ui.watchdog} {}

    SwitchTimer& Ind() const { return *all_[0]; }
    SwitchTimer& Log() const { return *all_[1]; }
    SwitchTimer& Ui() const { return *all_[2]; }
    SwitchTimer& Graph() const { return *all_[3]; }
    SwitchTimer& Watchdog() const { return *all_[4]; }

    // A second suspend notice before the resume keeps the states of the first.
    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }

private:
    std::array<SwitchTimer*, 5> all_;
    std::array<bool, 5> saved_{};
    bool suspended_ = false;
};

}  // namespace thermodesk
