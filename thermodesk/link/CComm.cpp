#include "thermodesk/link/CComm.h"

#include "common/time/Pause.h"

namespace thermodesk {

CComm::CComm(std::unique_ptr<serial::SerialChannel> channel, ErrorLog& log, std::chrono::milliseconds pauseAfterPurge)
    : channel_(std::move(channel)), log_(log), variant_{pauseAfterPurge, this} {}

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
    if (!result.Ok()) return result;
    if (result = channel_->SetDtr(dtrState_); !result.Ok()) return result;
    return channel_->SetRts(rtsState_);
}

bool CComm::ReopenPort() {
    channel_->Close();
    return OpenPort().Ok();
}

void CComm::RecoverPort(const std::function<void()>& zeroAllCredits, std::stop_token stop) {
    if (linkAlive_.load()) return;
    zeroAllCredits();
    if (!ReopenPort()) timekeeping::PauseUnlessStopped(std::chrono::milliseconds(2000), stop);
}

void CComm::BeforeTransfer() { linkAlive_.store(true); }

void CComm::AfterWrite(const serial::IoResult& result) {
    if (result.Failed()) {
        if (writeHealthy_.exchange(false)) log_.WriteLog(kWriteFaultMessage);
        linkAlive_.store(false);
    } else if (!writeHealthy_.exchange(true)) {
        log_.WriteLog(kWriteRestoredMessage);
    }
}

void CComm::AfterRead(const serial::IoResult& result) {
    if (result.Failed()) {
        if (readHealthy_.exchange(false)) log_.WriteLog(kReadFaultMessage);
        linkAlive_.store(false);
    } else if (!readHealthy_.exchange(true)) {
        log_.WriteLog(kReadRestoredMessage);
    }
}

bool SendFrame(CComm& port, std::uint8_t address, std::span<std::uint8_t> buffer, std::size_t n) {
    return static_cast<bool>(frame::SendFrame(port.Channel(), address, buffer, n, port.Variant()));
}

bool ReceiveFrame(CComm& port, std::uint8_t address, std::size_t n, std::span<std::uint8_t> buffer) {
    return static_cast<bool>(frame::ReceiveFrame(port.Channel(), address, n, buffer, port.Variant()));
}

}  // namespace thermodesk
