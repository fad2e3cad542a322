#pragma once
// A timer as a switch, so that one rule can stop and restart timers of any kind: the window's own timers,
// the periodic timers on their threads, the protocol logging timer.
// Threads: the thread that owns the timer.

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

}  // namespace thermodesk
