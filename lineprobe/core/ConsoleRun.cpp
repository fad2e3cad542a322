#include "lineprobe/core/ConsoleRun.h"

#include "lineprobe/core/BusProbe.h"
#include "lineprobe/core/PortSetup.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

class PrintingListener final : public ProbeListener {
  public:
    explicit PrintingListener(std::ostream& out) : out_(out) {}
    void OnProgress(int, int) override {}
    void OnLine(const std::string& line) override { out_ << line << std::endl; }

  private:
    std::ostream& out_;
};

}  // namespace

int RunConsole(const ConsoleOptions& options, serial::SerialChannel& channel, const ReplyClock& clock,
               std::ostream& out, std::ostream& err) {
    PortChoice choice;
    choice.portIndex = 1;
    choice.portName = options.port;
    choice.rateIndex = options.rateIndex;
    choice.rtsOn = options.rts;
    choice.dtrOn = options.dtr;
    if (const serial::IoResult opened = OpenLinePort(channel, choice); !opened.Ok()) {
        err << kPortErrorText << "\n" << opened.error << std::endl;
        return kExitPortError;
    }
    PrintingListener listener(out);
    RunOutcome outcome;
    if (options.search || options.test) outcome = SearchBus(channel, {}, listener);
    if (options.test && outcome.end == RunEnd::Completed) {
        outcome = TestFound(channel, outcome.found, {}, listener, clock);
    }
    channel.Close();
    if (outcome.end == RunEnd::PortFault) {
        err << outcome.portError << std::endl;
        return kExitPortFault;
    }
    return kExitDone;
}

}  // namespace lineprobe
