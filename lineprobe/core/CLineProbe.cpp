/*
 * Holds the main window's state apart from its widgets: the port settings and the found set in
 * state_, the result lines in memo_, and which run is active. Start launches a jthread that runs
 * SearchBus or TestFound on the channel and passes every progress, line and final event to post_.
 * The owner hands those events back to Apply on its own thread, where the worker is joined and the
 * run is marked over. View derives the button texts and enablement from this state.
 */
#include "lineprobe/core/CLineProbe.h"

#include "lineprobe/core/PortSetup.h"
#include "lineprobe/core/Report.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

// Runs on the worker: hands each event to the owner's thread.
class PostingListener final : public ProbeListener {
  public:
    // Holds a reference to the owner's post_, which outlives this listener on the worker thread.
    explicit PostingListener(const CLineProbe::Post& post) : post_(post) {}
    void OnProgress(int position, int maximum) override { post_(ProgressEvent{position, maximum}); }
    void OnLine(const std::string& line) override { post_(LineEvent{line}); }

  private:
    const CLineProbe::Post& post_;
};

}  // namespace

CLineProbe::CLineProbe(serial::SerialChannel& channel, const ReplyClock& clock, Post post)
    : channel_(channel), clock_(clock), post_(std::move(post)) {}

// The worker is stopped and joined by its own destructor, before anything it uses goes.
CLineProbe::~CLineProbe() = default;

MainView CLineProbe::View() const {
    // PortIndex 0 means no port is chosen, and the code treats it as closed throughout.
    const bool open = state_.PortIndex != 0;
    const bool idle = !Busy();
    MainView view;
    view.com = {open ? kClosePortText : kOpenPortText, idle};
    // Once a stop has been requested, the Stop button stays disabled until the FinishedEvent
    // arrives.
    view.search = running_ == Run::Search ? ButtonView{kStopText, !stopRequested_}
                                          : ButtonView{kSearchText, idle && open};
    view.test = running_ == Run::Test ? ButtonView{kStopText, !stopRequested_}
                                      : ButtonView{kTestText, idle && open && state_.Found.any()};
    view.report = {kReportText, idle && !memo_.empty()};
    view.progressPosition = progressPosition_;
    view.progressMaximum = progressMaximum_;
    view.memo = memo_;
    // memoGeneration_ increases on every clear.
    view.memoGeneration = memoGeneration_;
    return view;
}

// The channel is closed and the memo cleared in both cases. With a port open, all state, the found
// set included, is forgotten and Closed is returned; otherwise the caller is asked to show the
// port dialog.
CLineProbe::ComStep CLineProbe::ClickCom() {
    if (Busy()) return ComStep::Ignored;
    channel_.Close();
    ClearMemo();
    if (state_.PortIndex != 0) {
        ForgetPort();
        return ComStep::Closed;
    }
    return ComStep::ShowDialog;
}

PortChoice CLineProbe::DialogPreset() const {
    PortChoice preset;
    preset.rateIndex = state_.RateIndex;
    preset.rtsOn = state_.RtsOn;
    preset.dtrOn = state_.DtrOn;
    return preset;
}

// The choice is stored before opening; a failed open forgets it again, so the port ends closed and
// the error comes back as an alert.
std::optional<Alert> CLineProbe::TakeDialogValues(const PortChoice& choice) {
    if (Busy()) return std::nullopt;
    state_.PortIndex = choice.portIndex;
    state_.PortName = choice.portName;
    state_.RateIndex = choice.rateIndex;
    state_.RtsOn = choice.rtsOn;
    state_.DtrOn = choice.dtrOn;
    // A choice with no port keeps the settings but opens nothing and raises no alert.
    if (state_.PortIndex == 0) return std::nullopt;
    const serial::IoResult opened = OpenLinePort(channel_, choice);
    if (opened.Ok()) return std::nullopt;
    ForgetPort();
    return Alert{kPortErrorCaption, PortErrorText(opened)};
}

// The same conditions as the enabled buttons in View, so a click that arrives late does nothing.
void CLineProbe::StartSearch() {
    if (!Busy() && state_.PortIndex != 0) Start(Run::Search);
}

void CLineProbe::StartTest() {
    if (!Busy() && state_.PortIndex != 0 && state_.Found.any()) Start(Run::Test);
}

void CLineProbe::Stop() {
    if (!Busy()) return;
    // stopRequested_ serves only the view; the worker sees the jthread's stop token.
    stopRequested_ = true;
    worker_.request_stop();
}

std::optional<Alert> CLineProbe::Apply(const ProbeEvent& event) {
    if (const auto* progress = std::get_if<ProgressEvent>(&event)) {
        progressPosition_ = progress->position;
        progressMaximum_ = progress->maximum;
    } else if (const auto* line = std::get_if<LineEvent>(&event)) {
        memo_.push_back(line->text);
    } else if (const auto* finished = std::get_if<FinishedEvent>(&event)) {
        // The worker posts this as its last act; joining here takes no longer than its return.
        if (worker_.joinable()) worker_.join();
        const RunOutcome& outcome = finished->outcome;
        // The found set is replaced only after a search, even a cancelled one with a partial set;
        // a test leaves it as it was.
        if (running_ == Run::Search) state_.Found = outcome.found;
        running_ = Run::None;
        stopRequested_ = false;
        // The alert is returned after the run state is reset, so the view is already idle when it
        // shows.
        if (outcome.end == RunEnd::PortFault) return Alert{kApplicationTitle, outcome.portError};
    }
    return std::nullopt;
}

std::string CLineProbe::ReportText(const timekeeping::LocalDateTime& now) const {
    return FormatReport(state_, now, memo_);
}

void CLineProbe::ForgetPort() {
    // This also clears the found set, so the test cannot start until a new search.
    state_ = LineState{};
}

void CLineProbe::ClearMemo() {
    memo_.clear();
    ++memoGeneration_;
}

void CLineProbe::Start(Run run) {
    ClearMemo();
    running_ = run;
    stopRequested_ = false;
    // The worker gets its own copy of the found set instead of reading state_ across threads.
    const FoundSet found = state_.Found;
    worker_ = std::jthread([this, run, found](std::stop_token stop) {
        PostingListener listener(post_);
        RunOutcome outcome = run == Run::Search ? SearchBus(channel_, stop, listener)
                                                : TestFound(channel_, found, stop, listener, clock_);
        // This is the worker's last act, which lets Apply join it promptly when the event arrives.
        post_(FinishedEvent{std::move(outcome)});
    });
}

}  // namespace lineprobe
