/*
 * Adapts a PtyLine to the SimulatedLink interface that the simulator loop drives. It owns one
 * line, built from the plant, the symlink path and the timing, and forwards each call to it
 * unchanged.
 */
#pragma once
// The pseudo-terminal line as the simulator's link.

#include "plantsim/app/SimulatedLink.h"
#include "plantsim/pty/PtyLine.h"

namespace plantsim {

class PtyLink final : public SimulatedLink {
  public:
    PtyLink(Plant& plant, std::filesystem::path link, LineTiming timing)
        : line_(plant, std::move(link), timing) {}

    void Connect() override { line_.Connect(); }
    std::string Where() const override { return line_.Link().string(); }
    int Fd() const override { return line_.Fd(); }
    std::optional<Clock::time_point> NextDeadline() const override { return line_.NextDeadline(); }
    void OnReadable(Clock::time_point now) override { line_.OnReadable(now); }
    LinkEvent OnTime(Clock::time_point now) override {
        const PtyLine::Event event = line_.OnTime(now);
        // A pty line has no stdout lines of its own, so only the reconnect flag and the error text
        // carry over from its event.
        return {event.reconnected, event.error, {}};
    }
    void Unplug(Clock::time_point backAt) override { line_.Unplug(backAt); }
    std::uint32_t BaudRate() const override { return line_.BaudRate(); }

  private:
    PtyLine line_;
};

}  // namespace plantsim
