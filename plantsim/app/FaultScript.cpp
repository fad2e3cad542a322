/*
 * Reads a timed script of commands into a list sorted by time, then hands the commands out as the
 * simulator's elapsed time reaches them. ScriptPlayer keeps the index of the first command not yet
 * handed out. NextDue tells the loop when to wake next, and TakeDue returns everything reached so
 * far and moves the index past it, so each command is returned exactly once.
 */
#include "plantsim/app/FaultScript.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/text/Numbers.h"

namespace plantsim {

std::vector<ScriptedCommand> ParseScript(std::string_view text) {
    std::vector<ScriptedCommand> commands;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text::Trim(text.substr(0, end));
        // The text is advanced before any skip, so `continue` cannot loop on the same line.
        // `number` counts blank and comment lines too, so an error names the line as it appears in
        // the text.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t blank = line.find_first_of(" \t");
        // The time is the text up to the first blank. A line with no blank has an empty command
        // and is rejected. For example, "12.5 fault 0x10 silent" gives 12500 ms and "fault 0x10
        // silent".
        const auto seconds = text::ParseDecimal(line.substr(0, blank));
        const std::string_view command =
            blank == std::string_view::npos ? std::string_view() : text::Trim(line.substr(blank));
        if (!seconds || *seconds < 0.0 || *seconds > 1.0e7 || command.empty()) {
            throw std::invalid_argument("script line " + std::to_string(number) +
                                        ": expected SECONDS COMMAND");
        }
        commands.push_back(
            {std::chrono::milliseconds(std::llround(*seconds * 1000.0)), std::string(command)});
    }
    // A stable sort keeps commands with equal times in their order in the text.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    return commands;
}

std::optional<std::chrono::milliseconds> ScriptPlayer::NextDue() const {
    if (next_ >= commands_.size()) return std::nullopt;
    return commands_[next_].at;
}

// For example, with commands due at 0, 500, 500 and 2000 ms, TakeDue(500ms) returns the first
// three and leaves next_ at 3; TakeDue(600ms) then returns nothing.
std::vector<std::string> ScriptPlayer::TakeDue(std::chrono::milliseconds elapsed) {
    std::vector<std::string> due;
    for (; next_ < commands_.size() && commands_[next_].at <= elapsed; ++next_)
        due.push_back(commands_[next_].command);
    return due;
}

}  // namespace plantsim
