/*
 * Takes the kernel through one run: Start logs the start line and turns logging on, Tick checks
 * the polling thread, and Sleep and Resume switch the timers off and back. End saves the plant and
 * drops the kernel, after which the calls that use it return at once.
 */
#include "thermodesk/kernel/RunSession.h"

#include "thermodesk/kernel/OpcStartUp.h"

namespace thermodesk {

// kernel_ is declared before logTimer_, so it is already moved in when the timer takes its
// reference to the kernel.
RunSession::RunSession(std::unique_ptr<CKernel> kernel) : kernel_(std::move(kernel)), logTimer_(*kernel_) {}

RunSession::~RunSession() {
    logTimer_.Stop();
    kernel_.reset();
}

std::string RunSession::Start() {
    if (!kernel_) return {};
    kernel_->WriteLog(kStartMessage);
    std::string failure = StartOpcMode(*kernel_);
    if (failure.empty() && !suspended_) logSwitch_.SetEnabled(true);
    return failure;
}

void RunSession::Tick() {
    if (kernel_ && !kernel_->TakeHeartbeat()) kernel_->RestartPolling();
}

void RunSession::Sleep() {
    if (!kernel_) return;
    if (!suspended_) {
        saved_.clear();
        for (const SwitchTimer* timer : timers_) saved_.push_back(timer->Enabled());
        suspended_ = true;
    }
    // The logging timer before the protocols end: a tick after the marker would open a new one.
    for (SwitchTimer* timer : timers_) timer->SetEnabled(false);
    kernel_->CloseProtocolsForSleep();
}

void RunSession::Resume() {
    if (!kernel_ || !suspended_) return;
    suspended_ = false;
    // Timers added after the Sleep have no saved state and are left as they are.
    for (std::size_t i = 0; i < saved_.size(); ++i) timers_[i]->SetEnabled(saved_[i]);
}

void RunSession::End(const std::optional<TreeOrder>& order) {
    if (!kernel_) return;
    for (SwitchTimer* timer : timers_) timer->SetEnabled(false);
    kernel_->StopPolling();
    if (order) {
        kernel_->SaveDevices(*order);
    } else {
        kernel_->SaveDevices();
    }
    kernel_->WriteLog(kEndMessage);
    kernel_.reset();
}

}  // namespace thermodesk
