/*
 * Parses one console line and runs it against the Plant. Words splits the line at blanks, and Run
 * dispatches on the first word, checks the word count and each argument, then calls the matching
 * Plant method or records a request in the outcome for the caller (unplug time, line rate, quit,
 * status lines). Every bad argument throws std::invalid_argument. ExecuteCommand catches it and
 * replaces the whole outcome with a single "error: ..." line, so the outcome holds no partial
 * request. On success "ok" is appended as the last line.
 */
#include "plantsim/app/ConsoleCommands.h"

#include <cmath>
#include <stdexcept>

#include "common/text/Numbers.h"
#include "plantsim/app/PlantSetup.h"

namespace plantsim {
namespace {

// Runs of spaces, tabs and carriage returns count as one separator, and leading or trailing ones
// are ignored. For example, "  stop  0x10\r" gives "stop" and "0x10". The views point into `line`,
// which must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        const auto end = line.find_first_of(" \t\r", start);
        words.push_back(
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

// Without a ".ZONE" suffix, ParseAddressAndZone gives zone 1.
AddressAndZone Where(std::string_view text) {
    const auto where = ParseAddressAndZone(text);
    if (!where) throw std::invalid_argument("bad address '" + std::string(text) + "'");
    return *where;
}

long long Integer(std::string_view text) {
    const auto value = text::ParseInteger(text);
    if (!value) throw std::invalid_argument("bad number '" + std::string(text) + "'");
    return *value;
}

// Also rejects infinity and NaN, in case the parser accepts them.
double Decimal(std::string_view text) {
    const auto value = text::ParseDecimal(text);
    if (!value || !std::isfinite(*value))
        throw std::invalid_argument("bad number '" + std::string(text) + "'");
    return *value;
}

// The range is checked on the long long before narrowing, so an input such as 4294967297 is
// rejected instead of wrapping when cast to int.
int Bounded(std::string_view text, long long low, long long high) {
    const long long value = Integer(text);
    if (value < low || value > high) {
        throw std::invalid_argument(text::Format("%lld is outside %lld..%lld", value, low, high));
    }
    return static_cast<int>(value);
}

// Returns the error shown by the matching zone's status entry, or 0 when no entry matches.
int ErrorCode(const Plant& plant, const AddressAndZone& where) {
    for (const auto& s : plant.Status()) {
        if (s.address == where.address && s.zone == where.zone) return s.error;
    }
    return 0;
}

// Any phase code not listed, including 0, reads as "waiting".
const char* PhaseName(int phase) {
    switch (phase) {
        case 0x20:
            return "heating";
        case 0x30:
            return "cooling";
        case 0x40:
            return "hold";
        default:
            return "waiting";
    }
}

// The count includes the command word itself.
void Expect(const std::vector<std::string_view>& words, std::size_t count, const char* usage) {
    if (words.size() != count) throw std::invalid_argument(std::string("usage: ") + usage);
}

void Run(Plant& plant, const std::vector<std::string_view>& words, CommandOutcome& outcome) {
    const std::string_view command = words[0];
    // The fault name is checked before the address. The word "line" in place of an address puts
    // the fault on the whole line instead of on one controller.
    if (command == "fault") {
        Expect(words, 3, "fault ADDR|line FAULT");
        const auto fault = ParseFault(words[2]);
        if (!fault) throw std::invalid_argument("unknown fault '" + std::string(words[2]) + "'");
        if (words[1] == "line") {
            plant.SetLineFault(*fault);
        } else {
            plant.SetFault(Where(words[1]).address, *fault);
        }
    } else if (command == "unplug") {
        Expect(words, 2, "unplug SECONDS");
        const double seconds = Decimal(words[1]);
        // The limit allows at most one day. The value is rounded to the nearest millisecond:
        // "unplug 1.5" gives 1500 ms, and 0.0004 gives 0 ms.
        if (seconds < 0.0 || seconds > 86400.0) throw std::invalid_argument("seconds must be 0..86400");
        outcome.unplugFor = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    } else if (command == "error") {
        Expect(words, 3, "error ADDR N");
        const auto where = Where(words[1]);
        plant.SetErrorCode(where.address, where.zone, Bounded(words[2], 0, 255));
    } else if (command == "start") {
        Expect(words, 4, "start ADDR P S");
        const auto where = Where(words[1]);
        const int program = Bounded(words[2], 1, 255);
        const int step = Bounded(words[3], 1, 255);
        // The controller ignores a start it cannot follow; the console says why instead.
        if (!plant.HasProgramStep(where.address, where.zone, program, step)) {
            throw std::invalid_argument(
                text::Format("no program %d step %d at 0x%02X.%d", program, step, where.address, where.zone));
        }
        // Checked after the program step, so a start that fails both checks reports the missing
        // step.
        if (const int error = ErrorCode(plant, where); error != 0) {
            throw std::invalid_argument(
                text::Format("0x%02X.%d shows error %d; clear it with 'error ADDR 0' first", where.address,
                             where.zone, error));
        }
        plant.Start(where.address, where.zone, program, step);
    } else if (command == "stop") {
        Expect(words, 2, "stop ADDR");
        const auto where = Where(words[1]);
        plant.Stop(where.address, where.zone);
    } else if (command == "temp") {
        Expect(words, 3, "temp ADDR T");
        const auto where = Where(words[1]);
        plant.SetTemperature(where.address, where.zone, Decimal(words[2]));
    } else if (command == "program") {
        Expect(words, 2, "program ADDR[.ZONE]:P:SP/HOLD/RATE[+...]");
        const ProgramSetup program = ParseProgramSpec(words[1]);
        plant.SetProgram(program.address, program.zone, program.program, program.steps);
    } else if (command == "status") {
        Expect(words, 1, "status");
        // The status lines go into the outcome first, and ExecuteCommand appends "ok" after them.
        outcome.lines = StatusLines(plant);
    } else if (command == "line") {
        Expect(words, 1, "line");
        outcome.lineRate = true;
    } else if (command == "quit") {
        Expect(words, 1, "quit");
        outcome.quit = true;
    } else {
        throw std::invalid_argument("unknown command '" + std::string(command) + "'");
    }
}

}  // namespace

// A line that is only blanks yields no words and returns an outcome with no lines, not even "ok".
CommandOutcome ExecuteCommand(Plant& plant, std::string_view line) {
    CommandOutcome outcome;
    const auto words = Words(line);
    if (words.empty()) return outcome;
    try {
        Run(plant, words, outcome);
        outcome.lines.emplace_back("ok");
    } catch (const std::exception& error) {
        outcome = CommandOutcome{};
        outcome.lines.push_back(std::string("error: ") + error.what());
    }
    return outcome;
}

// One line per entry of Plant::Status, in that order; the counters are cast to match %llu on every
// platform.
std::vector<std::string> StatusLines(const Plant& plant) {
    std::vector<std::string> lines;
    for (const auto& s : plant.Status()) {
        lines.push_back(text::Format(
            "status 0x%02X.%d temp=%.1f program=%d step=%d phase=%s error=%d requests=%llu replies=%llu",
            s.address, s.zone, s.temperature, s.program, s.step, PhaseName(s.phase), s.error,
            static_cast<unsigned long long>(s.requests), static_cast<unsigned long long>(s.replies)));
    }
    return lines;
}

}  // namespace plantsim
