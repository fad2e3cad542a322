#pragma once
// A timed script of console commands for unattended runs (the chaos run injects its faults this way):
// one command per line after the seconds since the simulator started at which it is due, e.g.
// "12.5 fault 0x10 silent". Blank lines and lines starting with "#" are skipped. The commands are the
// console's (ConsoleCommands.h). Not thread-safe; the simulator's loop owns the player.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plantsim {

struct ScriptedCommand {
    std::chrono::milliseconds at{0};
    std::string command;

    friend bool operator==(const ScriptedCommand&, const ScriptedCommand&) = default;
};

// In the order they fall due (equal times keep their order in the text). Throws std::invalid_argument
// naming the line for a line without a time of 0..10^7 seconds or without a command.
std::vector<ScriptedCommand> ParseScript(std::string_view text);

class ScriptPlayer final {
  public:
    explicit ScriptPlayer(std::vector<ScriptedCommand> commands = {}) : commands_(std::move(commands)) {}

    // When the next command falls due, measured from the start; nothing once all have been handed out.
    std::optional<std::chrono::milliseconds> NextDue() const;
    // The commands due at `elapsed` or earlier that were not handed out before, in order.
    std::vector<std::string> TakeDue(std::chrono::milliseconds elapsed);

  private:
    std::vector<ScriptedCommand> commands_;
    std::size_t next_ = 0;
};

}  // namespace plantsim
