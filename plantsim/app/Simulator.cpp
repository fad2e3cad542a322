/*
 * Runs the simulator's single-threaded loop. Each turn waits in ppoll on a signal descriptor,
 * stdin and the link's descriptor until the soonest of the link deadline, status time, record time
 * or next scripted command. After the wait it advances the plant's physics by the elapsed time. It
 * then handles a stop signal, stdin commands, due script commands, link input and link timers, and
 * finally the periodic status and record lines. All timing runs on the steady clock, and only the
 * record lines carry wall-clock milliseconds.
 */
#include "plantsim/app/Simulator.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "plantsim/app/ConsoleCommands.h"
#include "plantsim/app/InputLines.h"
#include "plantsim/app/PhysicsClock.h"
#include "plantsim/app/PlantRecord.h"

namespace plantsim {
namespace {

using Clock = std::chrono::steady_clock;
// How early a wait for a reply's moment ends, to be spun: a little above the usual lateness of a wake-up.
constexpr std::chrono::microseconds kReplySpin{80};

// Flushes after every line, so a process reading stdout through a pipe sees "ready" and each reply
// as soon as it is printed.
void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Stops the loop on SIGINT, SIGTERM (and SIGHUP, a closed terminal) through a descriptor instead of a
// handler.
class SignalWatch final {
  public:
    // The signals are blocked before the descriptor is made, so they queue on it instead of ending
    // the process. SIGPIPE is ignored, so a write to a closed peer fails instead of killing the
    // process. If signalfd fails, fd_ stays -1 and Run returns 1.
    SignalWatch() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        sigaddset(&set_, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &set_, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
        fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~SignalWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;
    int Fd() const { return fd_; }

  private:
    sigset_t set_{};
    int fd_ = -1;
};

// Precondition: deadline holds a value. A past deadline clamps to a zero timeout. Example: 1.5 s
// ahead becomes {1, 500000000}.
timespec Until(std::optional<Clock::time_point> deadline, Clock::time_point now) {
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - now);
    const auto ns = wait.count() > 0 ? wait.count() : 0;
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// An absent time counts as never. When both are absent the result is nullopt, which makes the
// ppoll wait without a timeout.
std::optional<Clock::time_point> Sooner(std::optional<Clock::time_point> a,
                                        std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return *a < *b ? a : b;
}

// Wall-clock milliseconds for the record lines only; scheduling never uses this clock.
std::int64_t UnixMs() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

class Simulator final {
  public:
    Simulator(Plant& plant, const SimulatorSettings& settings, SimulatedLink& link)
        : plant_(plant),
          settings_(settings),
          line_(link),
          physics_(settings.speed, Clock::now()),
          start_(Clock::now()),
          script_(settings.script) {}

    // The record file is opened before the link connects, so either failure returns 1 before
    // "ready" is printed.
    int Run() {
        if (signals_.Fd() < 0) {
            std::fprintf(stderr, "plantsim: cannot watch signals\n");
            return 1;
        }
        try {
            if (!settings_.record.empty()) record_ = std::make_unique<PlantRecord>(settings_.record);
            line_.Connect();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "plantsim: %s\n", error.what());
            return 1;
        }
        // Replies emulating a fast line are due within a millisecond or two; the default slack is noticeable.
        ::prctl(PR_SET_TIMERSLACK, 1UL);
        Print("ready " + line_.Where());
        // A zero interval leaves nextStatus_ empty, so no status lines are printed.
        if (settings_.statusInterval.count() > 0) nextStatus_ = Clock::now() + settings_.statusInterval;
        // Setting the first record time to now writes the first record lines on the first turn.
        if (record_) nextRecord_ = Clock::now();
        while (!done_) Turn();
        return 0;
    }

  private:
    void Turn() {
        pollfd watch[3] = {
            {signals_.Fd(), POLLIN, 0}, {stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0}, {line_.Fd(), POLLIN, 0}};
        const auto scriptDue = script_.NextDue();
        const auto nextScript = scriptDue ? std::optional(start_ + *scriptDue) : std::nullopt;
        const auto lineDeadline = line_.NextDeadline();
        const auto deadline = Sooner(Sooner(lineDeadline, nextStatus_), Sooner(nextRecord_, nextScript));
        // A reply leaves on time, as a controller's would: a sleep wakes tens of microseconds late, so the
        // wait for the line ends a little early and the rest is spun.
        const bool lineFirst = deadline && deadline == lineDeadline;
        // When the link's deadline is the soonest, the wait ends 80 µs early. Example: a reply due
        // in 2 ms gives a 1.92 ms timeout, and the remaining time is spun below.
        const auto wake = lineFirst ? std::optional(*deadline - kReplySpin) : deadline;
        const timespec timeout = wake ? Until(wake, Clock::now()) : timespec{};
        // Entries with a negative descriptor (closed stdin, or a link without one) are skipped by
        // ppoll. A null timeout waits until some descriptor is ready.
        const int ready = ::ppoll(watch, 3, wake ? &timeout : nullptr, nullptr);
        // EINTR is treated as an ordinary wake-up.
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "plantsim: poll failed\n");
            done_ = true;
            return;
        }
        // The loop spins only when the timeout ran out with nothing ready; input that woke the
        // loop is handled at once.
        if (ready == 0 && lineFirst) {
            while (Clock::now() < *deadline) {
            }
        }
        const auto now = Clock::now();
        // Physics goes first, so commands, replies and status in this turn all see the plant at
        // the current time.
        plant_.Advance(physics_.Take(now));
        // A pending signal ends the loop before any other input is handled; the signal itself is
        // never read.
        if (watch[0].revents != 0) {
            done_ = true;
            return;
        }
        if (watch[1].revents != 0) ReadCommands(now);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
        // Script times count from construction. Each outcome's last line is recorded as the answer
        // and nothing is printed, so every outcome is expected to carry at least one line.
        for (const auto& command : script_.TakeDue(elapsed)) {
            const std::string answer = Execute(now, command).lines.back();
            Record({RecordEventLine(UnixMs(), "command " + command + " -> " + answer)});
        }
        if (watch[2].revents != 0) line_.OnReadable(now);
        // Called on every turn, not only when the link's deadline has passed.
        const LinkEvent event = line_.OnTime(now);
        for (const auto& text : event.lines) Print(text);
        if (event.reconnected) {
            Print("ready " + line_.Where());
            Record({RecordEventLine(UnixMs(), "line back")});
        }
        if (!event.error.empty()) std::fprintf(stderr, "plantsim: %s\n", event.error.c_str());
        if (nextStatus_ && now >= *nextStatus_) {
            for (const auto& status : StatusLines(plant_)) Print(status);
            *nextStatus_ += settings_.statusInterval;
            // Example: with a 5 s interval, a status due at 10 s and a turn at 17 s, the next time
            // becomes 15 s. That is still past, so it moves to 22 s.
            if (*nextStatus_ <= now) nextStatus_ = now + settings_.statusInterval;  // fell behind: no burst
        }
        if (nextRecord_ && now >= *nextRecord_) {
            const std::int64_t at = UnixMs();
            std::vector<std::string> lines = RecordZoneLines(at, plant_.Status());
            for (auto& line : RecordSectionLines(at, plant_.Sections())) lines.push_back(std::move(line));
            // Zone lines and section lines share one timestamp and one write.
            Record(lines);
            *nextRecord_ += settings_.recordInterval;
            if (*nextRecord_ <= now) nextRecord_ = now + settings_.recordInterval;
        }
    }

    // One console command, from stdin or the script.
    CommandOutcome Execute(Clock::time_point now, std::string_view command) {
        // A link-specific command takes precedence over the plant's own commands.
        auto linkOutcome = line_.Command(command);
        CommandOutcome outcome = linkOutcome ? std::move(*linkOutcome) : ExecuteCommand(plant_, command);
        if (outcome.unplugFor) {
            line_.Unplug(now + *outcome.unplugFor);
            Record({RecordEventLine(UnixMs(), "line unplugged")});
        }
        if (outcome.lineRate)
            outcome.lines.insert(outcome.lines.begin(), "line rate=" + std::to_string(line_.BaudRate()));
        if (outcome.quit) done_ = true;
        return outcome;
    }

    void Record(const std::vector<std::string>& lines) {
        if (record_) record_->Write(lines);
    }

    void ReadCommands(Clock::time_point now) {
        char chunk[1024];
        // Reads at most 1024 bytes per turn. InputLines keeps a partial line until a later read
        // completes it.
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // End of input or a read error stops stdin from being polled, and the loop goes on
        // running.
        if (got <= 0) {
            stdinOpen_ = false;  // end of input is simply ignored
            return;
        }
        for (const auto& line : input_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)))) {
            if (line.tooLong) {
                Print("error: line too long");
                continue;
            }
            const CommandOutcome outcome = Execute(now, line.text);
            for (const auto& text : outcome.lines) Print(text);
            // After "quit", the remaining lines of this chunk are dropped.
            if (done_) return;
        }
    }

    Plant& plant_;
    const SimulatorSettings& settings_;
    SignalWatch signals_;
    SimulatedLink& line_;
    PhysicsClock physics_;
    InputLines input_;
    std::optional<Clock::time_point> nextStatus_;
    // Script times are measured from this moment, which comes before Connect.
    const Clock::time_point start_;
    ScriptPlayer script_;
    std::unique_ptr<PlantRecord> record_;
    std::optional<Clock::time_point> nextRecord_;
    bool stdinOpen_ = true;
    bool done_ = false;
};

}  // namespace

int RunSimulator(Plant& plant, const SimulatorSettings& settings, SimulatedLink& link) {
    return Simulator(plant, settings, link).Run();
}

}  // namespace plantsim
