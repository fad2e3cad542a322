#pragma once
// Tells when other programs have ThermoDesk's port open: a terminal that takes no lock, or one that
// opened the port first, takes replies meant for ThermoDesk, which shows only as failed commands. While
// commands fail, and while others were last seen, the port's other holders are looked up now and then
// (a look through /proc costs milliseconds, so at most every kLookAgainMs); a change of who holds the
// port is reported once, its end (nobody else) too.
// Threads: the polling thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/frame/SerialChannel.h"

namespace thermodesk {

class SharedPortWatch final {
  public:
    static constexpr std::uint32_t kLookAgainMs = 5000;
    using LookUp = std::function<std::vector<serial::PortHolder>()>;

    // After each command on an open port. Returns the other holders when they differ from those last
    // reported (empty: nobody else any more).
    std::optional<std::vector<serial::PortHolder>> AfterCommand(bool failed, std::uint32_t nowMs,
                                                                const LookUp& lookUp);

  private:
    std::optional<std::uint32_t> lastLookMs_;
    std::vector<serial::PortHolder> reported_;
};

}  // namespace thermodesk
