/*
 * Wraps a SerialChannel for the polling thread. OpenPort and RecoverPort keep the port open, and
 * the TransferObserver callbacks, reached by the frame functions through variant_, update the
 * health flags and LateReplyWatch. AfterCommand and RoutineQueued feed LineSilenceWatch and
 * SharedPortWatch. Their findings become texts held under diagnosisMutex_, which Diagnosis joins
 * for any thread, and log notices are written only when something changes, after the mutex is
 * released.
 */
#include "thermodesk/link/CComm.h"

#include "common/frame/PortHolders.h"
#include "common/frame/PortProblem.h"
#include "common/time/Pause.h"
#include "thermodesk/link/LineHintTexts.h"

namespace thermodesk {
namespace {

std::string BusyText(const std::string& port, const std::vector<serial::PortHolder>& holders) {
    std::string text = "COM-порт " + port + " занят другой программой";
    // The holder list is appended only when the system could name the other programs.
    if (!holders.empty()) text += ": " + serial::HoldersText(holders);
    return text;
}

}  // namespace

// variant_ carries this object as the observer that SendFrame and ReceiveFrame report each
// transfer to.
CComm::CComm(std::unique_ptr<serial::SerialChannel> channel, ErrorLog& log,
             std::chrono::milliseconds pauseAfterPurge)
    : channel_(std::move(channel)), log_(log), variant_{pauseAfterPurge, this} {}

// The stored level is what OpenPort applies after every open, so a reopened port keeps it.
void CComm::SetDtr(bool on) {
    dtrState_ = on;
    if (channel_->IsOpen()) channel_->SetDtr(on);
}

void CComm::SetRts(bool on) {
    rtsState_ = on;
    if (channel_->IsOpen()) channel_->SetRts(on);
}

serial::IoResult CComm::OpenPort() {
    serial::IoResult result = channel_->Open();
    // Open, then DTR, then RTS: the first failure skips the remaining steps, and its result is the
    // one reported and returned.
    if (result.Ok()) result = channel_->SetDtr(dtrState_);
    if (result.Ok()) result = channel_->SetRts(rtsState_);
    if (result.Ok()) {
        OpenSucceeded();
    } else {
        OpenFailed(result);
    }
    return result;
}

void CComm::OpenSucceeded() {
    // A freshly opened port starts with an empty late-reply history.
    lateWatch_ = LateReplyWatch{};
    repliesLate_.store(false);
    std::unique_lock lock(diagnosisMutex_);
    // The "opened" notice follows only a recorded failure, so a first clean open logs nothing.
    if (portProblem_.empty()) return;
    portProblem_.clear();
    lock.unlock();
    log_.Notice("COM-порт " + channel_->DeviceName() + " открыт.");
}

void CComm::OpenFailed(const serial::IoResult& failure) {
    std::string problem = failure.busy ? BusyText(channel_->DeviceName(), channel_->OtherHolders())
                                       : serial::PortProblemText(failure);
    std::unique_lock lock(diagnosisMutex_);
    // A port that stays away is retried every 2 s: its reason is said once.
    if (problem == portProblem_) return;
    portProblem_ = problem;
    // Unlocking before logging keeps readers of Diagnosis from waiting on the log.
    lock.unlock();
    log_.Notice(problem);
}

void CComm::AfterCommand(std::uint8_t address, bool succeeded, std::uint32_t nowMs) {
    // A port that is not open fails every command by itself, and is explained by its open failure.
    if (!channel_->IsOpen() || !linkAlive_.load()) {
        lineWatch_.CycleUnjudgeable();
        return;
    }
    lineWatch_.AfterCommand(address, succeeded);
    // The lambda lets the watch query the port's holders only when it chooses to. A value comes
    // back only when there is news, and an empty list means the earlier holders have gone.
    const auto holders =
        sharedWatch_.AfterCommand(!succeeded, nowMs, [this] { return channel_->OtherHolders(); });
    if (!holders) return;
    const std::string port = "COM-порт " + channel_->DeviceName();
    const std::string shared = holders->empty()
                                   ? std::string()
                                   : port + " открыт и другими программами: " + serial::HoldersText(*holders);
    {
        std::lock_guard lock(diagnosisMutex_);
        // An empty list clears sharedWith_, so Diagnosis stops naming other programs.
        sharedWith_ = shared;
    }
    log_.Notice(holders->empty() ? port + " больше не открыт другими программами." : shared);
}

void CComm::RoutineQueued(std::uint32_t nowMs) {
    // Only a change in the line's state yields news, so lineHint_ and the notices are refreshed
    // only then.
    const LineNews news = lineWatch_.CycleEnded(nowMs);
    if (!news.Any()) return;
    const std::string& port = channel_->DeviceName();
    const std::uint32_t rate = channel_->BaudRate();
    {
        std::lock_guard lock(diagnosisMutex_);
        // Rebuilt from the current findings, so it becomes empty once LineFindingsText has nothing
        // to say.
        lineHint_ = LineFindingsText(lineWatch_.Findings(), port, rate);
    }
    if (news.silenceBegan) log_.Notice(LineSilentText(port, rate));
    if (news.silenceEnded) log_.Notice(LineAnswersAgainText(port));
    if (!news.newlyNeverAnswered.empty()) log_.Notice(NeverAnsweredText(news.newlyNeverAnswered, port, rate));
}

std::string CComm::LineHint() const {
    std::lock_guard lock(diagnosisMutex_);
    return lineHint_;
}

std::string CComm::PortProblem() const {
    std::lock_guard lock(diagnosisMutex_);
    return portProblem_;
}

std::string CComm::SharedWith() const {
    std::lock_guard lock(diagnosisMutex_);
    return sharedWith_;
}

std::string CComm::Diagnosis() const {
    std::string text;
    // Joins the non-empty parts with "; ". Example: no problem, a line hint "H" and late replies
    // give "H; " followed by kLateRepliesText.
    const auto add = [&text](const std::string& part) {
        if (!part.empty()) text += (text.empty() ? "" : "; ") + part;
    };
    const std::string problem = PortProblem();
    add(problem);
    // A port that cannot be used silences every controller: its own reason says why.
    if (problem.empty()) add(LineHint());
    add(SharedWith());
    if (repliesLate_.load()) add(kLateRepliesText);
    return text;
}

void CComm::InputBeforeRequest(std::size_t waiting) {
    // Something answers, if late or garbled: not a silent line.
    if (waiting > 0) lineWatch_.CycleUnjudgeable();
    lateWatch_.InputBeforeRequest(waiting);
    const bool late = lateWatch_.Late();
    // exchange always stores the new flag first. The console line is written only on a change to
    // late, and only the first time for this object because lateSaid_ is never reset.
    if (late == repliesLate_.exchange(late) || !late || lateSaid_) return;
    lateSaid_ = true;
    log_.Say("COM-порт " + channel_->DeviceName() + ": " + kLateRepliesText);
}

bool CComm::ReopenPort() {
    // Close errors are ignored so that a broken handle cannot block the reopen.
    channel_->Close();
    return OpenPort().Ok();
}

void CComm::RecoverPort(const std::function<void()>& zeroAllCredits, std::stop_token stop) {
    // Acts only after a transfer has cleared linkAlive_; every credit is zeroed before the port is
    // reopened.
    if (linkAlive_.load()) return;
    zeroAllCredits();
    // A failed reopen waits 2 s, which sets the pace of retries and of OpenFailed's
    // once-per-reason notices.
    if (!ReopenPort()) timekeeping::PauseUnlessStopped(std::chrono::milliseconds(2000), stop);
}

void CComm::BeforeTransfer() {
    // Each transfer starts out assuming the link is alive; AfterWrite and AfterRead clear the flag
    // on failure.
    linkAlive_.store(true);
}

void CComm::AfterWrite(const serial::IoResult& result) {
    if (result.Failed()) {
        // exchange returns the previous state, so the fault line is logged only on the change from
        // healthy to failed and the restore line only on the change back: at most one of each per
        // fault period.
        if (writeHealthy_.exchange(false)) log_.WriteLog(kWriteFaultMessage);
        linkAlive_.store(false);
    } else if (!writeHealthy_.exchange(true)) {
        log_.WriteLog(kWriteRestoredMessage);
    }
}

void CComm::AfterRead(const serial::IoResult& result) {
    // Every read, successful or not, shifts the late history; its time-out flag is checked at the
    // next InputBeforeRequest.
    lateWatch_.ReadEnded(result.status == serial::IoStatus::TimedOut);
    if (result.Failed()) {
        if (readHealthy_.exchange(false)) log_.WriteLog(kReadFaultMessage);
        linkAlive_.store(false);
    } else if (!readHealthy_.exchange(true)) {
        log_.WriteLog(kReadRestoredMessage);
    }
}

bool SendFrame(CComm& port, std::uint8_t address, std::span<std::uint8_t> buffer, std::size_t n) {
    // Collapses the frame result to success or failure.
    return static_cast<bool>(frame::SendFrame(port.Channel(), address, buffer, n, port.Variant()));
}

bool ReceiveFrame(CComm& port, std::uint8_t address, std::size_t n, std::span<std::uint8_t> buffer) {
    return static_cast<bool>(frame::ReceiveFrame(port.Channel(), address, n, buffer, port.Variant()));
}

}  // namespace thermodesk
