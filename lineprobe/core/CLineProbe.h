#pragma once
// LineProbe's main window without widgets: the port state, the open and close rules of the port button,
// the search and the test on a worker thread, the result list and what every control shows.
//
// Threads: every member is for the owner's (user-interface) thread. A search or test runs on a worker
// (std::jthread) that alone uses the channel until it ends; it hands its events to `post`, which must
// deliver them to the owner's thread, where Apply takes them in. Nothing is shared between the two
// threads except through those events.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "common/time/Clock.h"
#include "lineprobe/core/BusProbe.h"
#include "lineprobe/core/LineState.h"
#include "lineprobe/core/PortChoice.h"

namespace lineprobe {

struct ProgressEvent {
    int position = 0;
    int maximum = 0;
};
struct LineEvent {
    std::string text;
};
struct FinishedEvent {
    RunOutcome outcome;
};
using ProbeEvent = std::variant<ProgressEvent, LineEvent, FinishedEvent>;

// A message box to show.
struct Alert {
    std::string caption;
    std::string text;
    bool operator==(const Alert&) const = default;
};

struct ButtonView {
    std::string text;
    bool enabled = false;
    bool operator==(const ButtonView&) const = default;
};

// What the window shows now.
struct MainView {
    ButtonView com;
    ButtonView search;
    ButtonView test;
    ButtonView report;
    int progressPosition = 0;
    int progressMaximum = kAddressCount;
    std::vector<std::string> memo;
    unsigned memoGeneration = 0;  // changes whenever the list is emptied
};

class CLineProbe final {
  public:
    using Post = std::function<void(ProbeEvent)>;

    // `channel` and `clock` outlive the object; `post` is called on the worker thread.
    CLineProbe(serial::SerialChannel& channel, const ReplyClock& clock, Post post);
    // Stops a running search or test and waits for it (one exchange at most).
    ~CLineProbe();
    CLineProbe(const CLineProbe&) = delete;
    CLineProbe& operator=(const CLineProbe&) = delete;

    const LineState& State() const { return state_; }
    bool Busy() const { return running_ != Run::None; }
    MainView View() const;

    enum class ComStep { Closed, ShowDialog, Ignored };
    // First half of the port button: closes the port and empties the list; when a port was open it is
    // forgotten with the found addresses (Closed), else the port dialog is to be shown, preset with
    // DialogPreset (ShowDialog). While a search or test runs nothing happens (Ignored).
    ComStep ClickCom();
    PortChoice DialogPreset() const;
    // Second half: takes the dialog's values (the preset when it was closed without "OK") and opens the
    // port when one was chosen. An alert means it could not be opened; the state is closed again.
    std::optional<Alert> TakeDialogValues(const PortChoice& choice);

    void StartSearch();
    void StartTest();
    // Asks a running search or test to end after the current exchange.
    void Stop();
    // Takes in one event of the worker. An alert carries a port fault that ended the run.
    std::optional<Alert> Apply(const ProbeEvent& event);

    std::string ReportText(const timekeeping::LocalDateTime& now) const;

  private:
    enum class Run { None, Search, Test };

    void ForgetPort();
    void ClearMemo();
    void Start(Run run);

    serial::SerialChannel& channel_;
    const ReplyClock& clock_;
    Post post_;
    LineState state_;
    Run running_ = Run::None;
    bool stopRequested_ = false;
    int progressPosition_ = 0;
    int progressMaximum_ = kAddressCount;
    std::vector<std::string> memo_;
    unsigned memoGeneration_ = 0;
    std::jthread worker_;  // last: joined before the members it uses go
};

}  // namespace lineprobe
