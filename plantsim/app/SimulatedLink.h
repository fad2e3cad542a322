#pragma once
// How clients reach the simulated plant, as the simulator's loop drives it: a descriptor to watch, a next
// deadline, and calls when the descriptor is readable and when time has passed. The pseudo-terminal line
// is one such link, the OPC UA server another. Not thread-safe: the loop's thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plantsim/app/ConsoleCommands.h"

namespace plantsim {

struct LinkEvent {
    bool reconnected = false;        // the link is back (print "ready")
    std::string error;               // for stderr
    std::vector<std::string> lines;  // for stdout
};

class SimulatedLink {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~SimulatedLink() = default;

    // Makes the link; throws std::runtime_error when it cannot.
    virtual void Connect() = 0;
    // What follows "ready " on stdout: where clients find the link.
    virtual std::string Where() const = 0;
    // The descriptor to poll for input, -1 when there is none.
    virtual int Fd() const = 0;
    virtual std::optional<Clock::time_point> NextDeadline() const = 0;
    virtual void OnReadable(Clock::time_point now) = 0;
    virtual LinkEvent OnTime(Clock::time_point now) = 0;
    // The link goes away until `backAt`.
    virtual void Unplug(Clock::time_point backAt) = 0;
    // The bit rate a client set on the link; 0 when it has none.
    virtual std::uint32_t BaudRate() const { return 0; }
    // A console command of this kind of link; nullopt when the line is not one.
    virtual std::optional<CommandOutcome> Command(std::string_view /*line*/) { return std::nullopt; }
};

}  // namespace plantsim
