#pragma once
// The far end of the simulated line: a pseudo-terminal whose slave is reached through a symlink, which is
// what ThermoDesk's CommPort or LineProbe's port names. The simulator owns the master and keeps one slave
// descriptor open itself, so the master never reports a hang-up while no client is connected.
// Not thread-safe; one thread owns it.

#include <cstdint>
#include <filesystem>
#include <string>

namespace plantsim {

class PseudoTerminal final {
  public:
    // Creates the pseudo-terminal in raw mode and points `link` at its slave (atomically; an existing
    // symlink is replaced: see LinkClaim for a link that another simulator serves). Throws
    // std::runtime_error when `link` is something other than a symlink or when the system refuses.
    explicit PseudoTerminal(std::filesystem::path link);
    // Removes the symlink (if it still points here) and closes both sides: clients see the device vanish.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Non-blocking master: requests are read from it, replies written to it.
    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }
    const std::filesystem::path& Link() const { return link_; }
    // The bit rate the client set on its end of the line; 0 when it cannot be read.
    std::uint32_t BaudRate() const;

  private:
    void Release();

    std::filesystem::path link_;
    std::string slavePath_;
    int master_ = -1;
    int heldSlave_ = -1;
};

}  // namespace plantsim
