/*
 * Runs the command-line mode. It builds a port choice from the options and opens the port. It then
 * runs the search, and the test if asked, through a listener that prints result lines and a
 * progress line. Finally it maps the outcome to an exit code. Once the port has opened, every path
 * closes it.
 */
#include "lineprobe/core/ConsoleRun.h"

#include "lineprobe/core/BusProbe.h"
#include "lineprobe/core/PortSetup.h"
#include "lineprobe/core/RateTable.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

// Result lines on `out`; on a terminal `err` also carries one progress line that each result line and
// the end wipe first, so the two never run into each other.
class PrintingListener final : public ProbeListener {
  public:
    PrintingListener(std::ostream& out, std::ostream& err, bool liveProgress)
        : out_(out), err_(err), liveProgress_(liveProgress) {}
    ~PrintingListener() override { WipeProgress(); }
    PrintingListener(const PrintingListener&) = delete;
    PrintingListener& operator=(const PrintingListener&) = delete;

    void OnProgress(int position, int maximum) override {
        // Without a terminal no progress is written, so a redirected stderr carries only messages.
        if (!liveProgress_) return;
        // The maximum tells the runs apart: kAddressCount means a search, any other value a test.
        // "\r" returns to the start of the line, and "\033[K" erases what a longer earlier text
        // left behind.
        err_ << "\r" << (maximum == kAddressCount ? SearchProgressText(position) : TestProgressText(position))
             << "\033[K" << std::flush;
        progressShown_ = true;
    }
    void OnLine(const std::string& line) override {
        // Each result wipes the progress line first, so it never starts in the middle of that
        // line.
        WipeProgress();
        out_ << line << std::endl;
    }

  private:
    void WipeProgress() {
        // The flag makes a wipe write nothing when no progress is on screen, so the destructor's
        // wipe after a result adds no output.
        if (progressShown_) err_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }

    std::ostream& out_;
    std::ostream& err_;
    const bool liveProgress_;
    bool progressShown_ = false;
};

}  // namespace

int RunConsole(const ConsoleOptions& options, serial::SerialChannel& channel, const ReplyClock& clock,
               std::ostream& out, std::ostream& err) {
    PortChoice choice;
    // The console has no port list; the path in portName names the device.
    choice.portIndex = 1;
    choice.portName = options.port;
    choice.rateIndex = options.rateIndex;
    choice.rtsOn = options.rts;
    choice.dtrOn = options.dtr;
    if (const serial::IoResult opened = OpenLinePort(channel, choice); !opened.Ok()) {
        err << PortErrorText(opened) << std::endl;
        return kExitPortError;
    }
    if (!options.search && !options.test) {
        channel.Close();
        // A successful open implies a valid rate index, so RateForIndex cannot return nullptr
        // here.
        err << PortOpenedHint(options.port, RateForIndex(options.rateIndex)->text) << std::endl;
        return kExitDone;
    }
    RunOutcome outcome;
    bool nothingFound = false;
    {
        PrintingListener listener(out, err, options.liveProgress);
        outcome = SearchBus(channel, {}, listener);
        // Only a search that completed with no address found counts as nothing found. A stopped or
        // failed search does not.
        nothingFound = outcome.end == RunEnd::Completed && outcome.found.none();
        if (options.test && outcome.end == RunEnd::Completed && !nothingFound) {
            // The test's outcome replaces the search's, so a port fault during the test reaches
            // the checks below.
            outcome = TestFound(channel, outcome.found, {}, listener, clock);
        }
    }
    channel.Close();
    if (outcome.end == RunEnd::PortFault) {
        err << outcome.portError << std::endl;
        return kExitPortFault;
    }
    // Finding nothing is reported but still exits with kExitDone.
    if (nothingFound) err << kNothingFoundText << std::endl;
    return kExitDone;
}

}  // namespace lineprobe
