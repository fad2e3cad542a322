#pragma once
// The simulated line on a pseudo-terminal: cuts requests from the bytes a client writes, hands them to the
// plant and writes each reply back when the line timing says it is due. Also pulls and replaces the cable.
// With a bit rate in the timing the controllers are set to it: a client that set another rate on its end
// is heard as noise and hears their replies as noise (RateMismatch).
// Driven by one thread's poll loop: it reports the descriptor to watch and its next deadline, and is told
// when the descriptor is readable and when time has passed. Not thread-safe; the Plant it serves is.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plantsim/model/Plant.h"
#include "plantsim/model/RequestStream.h"
#include "plantsim/pty/LineTiming.h"
#include "plantsim/pty/LinkClaim.h"
#include "plantsim/pty/PseudoTerminal.h"

namespace plantsim {

class PtyLine final {
  public:
    using Clock = std::chrono::steady_clock;
    // A frame begun and then left unfinished this long is noise.
    static constexpr std::chrono::milliseconds kIdleDiscard{100};

    PtyLine(Plant& plant, std::filesystem::path link, LineTiming timing);
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Creates the pseudo-terminal and the link; throws std::runtime_error when it cannot, or when another
    // simulator serves the same link (claimed at the first call, for the line's whole life).
    void Connect();
    // Cable pulled: the pseudo-terminal and the link go away, replies not yet sent are lost, and a new
    // pseudo-terminal appears at the same link at `backAt`.
    void Unplug(Clock::time_point backAt);
    const std::filesystem::path& Link() const { return link_; }
    // The bit rate the client set on the line; 0 while unplugged.
    std::uint32_t BaudRate() const { return terminal_ ? terminal_->BaudRate() : 0; }

    // The descriptor to poll for input, -1 while unplugged.
    int Fd() const { return terminal_ ? terminal_->MasterFd() : -1; }
    std::optional<Clock::time_point> NextDeadline() const;

    void OnReadable(Clock::time_point now);

    struct Event {
        bool reconnected = false;  // the link is back (print "ready")
        std::string error;         // the link could not be made again; another try follows in a second
    };
    // Sends due replies, drops stale partial frames, brings the cable back when due.
    Event OnTime(Clock::time_point now);

  private:
    void Send(const std::vector<std::uint8_t>& sent);

    Plant& plant_;
    std::filesystem::path link_;
    LineTiming timing_;
    std::optional<LinkClaim> claim_;
    std::unique_ptr<PseudoTerminal> terminal_;
    RequestStream stream_;
    Clock::time_point lastInput_{};
    std::multimap<Clock::time_point, std::vector<std::uint8_t>> replies_;  // by due time, in arrival order
    std::vector<std::uint8_t> heldForNext_;  // a "behind" reply, sent when the next request comes
    std::optional<Clock::time_point> backAt_;
};

}  // namespace plantsim
