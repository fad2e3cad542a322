/*
 * Plays the serial line against a Plant without real time. Write cuts the bytes into request
 * frames with RequestStream and files each reply in one of three queues. input_ is what Read
 * returns, late_ is released only when a Read times out, and heldForNext_ is moved into input_
 * just before the next request's own reply. A count of cable pulls keeps a port that was opened
 * before an unplug dead.
 */
#include "plantsim/model/InProcessChannel.h"

#include <algorithm>
#include <cerrno>

#include "common/files/SystemError.h"

namespace plantsim {

InProcessChannel::InProcessChannel(Plant& plant) : plant_(plant) {}

// Only unplugging bumps pulls_; plugging back in does not, so a port opened earlier still differs
// from pullsAtOpen_.
void InProcessChannel::SetUnplugged(bool unplugged) {
    unplugged_ = unplugged;
    if (unplugged) ++pulls_;
}

serial::IoResult InProcessChannel::Usable() const {
    if (!open_) return {serial::IoStatus::Failed, 0, "порт не открыт"};
    if (unplugged_ || pullsAtOpen_ != pulls_) return {serial::IoStatus::Failed, 0, "устройство отключено"};
    return {};
}

serial::IoResult InProcessChannel::Open() {
    // Closing first means a reopen also drops every queue and any partial request.
    Close();
    if (unplugged_)
        return {serial::IoStatus::Failed, 0, DeviceName() + ": " + files::SystemErrorText(ENOENT), ENOENT};
    open_ = true;
    pullsAtOpen_ = pulls_;
    return {};
}

void InProcessChannel::Close() {
    open_ = false;
    input_.clear();
    late_.clear();
    heldForNext_.clear();
    stream_.Discard();
}

serial::IoResult InProcessChannel::Write(std::span<const std::uint8_t> bytes) {
    if (auto usable = Usable(); !usable.Ok()) return usable;
    std::vector<RequestStream::Frame> requests;
    stream_.Feed(bytes, requests);
    for (const auto& request : requests) {
        ++exchanges_;
        input_.insert(input_.end(), heldForNext_.begin(), heldForNext_.end());
        heldForNext_.clear();
        Plant::Reply reply = plant_.Handle(request);
        // A "behind" reply takes precedence over a late one.
        auto& queue = reply.withNextRequest ? heldForNext_ : reply.late ? late_ : input_;
        queue.insert(queue.end(), reply.bytes.begin(), reply.bytes.end());
    }
    // All bytes are reported as written even when no frame is complete yet; the tail waits in
    // stream_.
    return {serial::IoStatus::Ok, bytes.size(), {}};
}

serial::IoResult InProcessChannel::Read(std::span<std::uint8_t> buffer) {
    if (auto usable = Usable(); !usable.Ok()) return usable;
    const std::size_t count = std::min(buffer.size(), input_.size());
    std::copy_n(input_.begin(), count, buffer.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    // A short read, including one of 0 bytes, counts as the time-out.
    if (count == buffer.size()) return {serial::IoStatus::Ok, count, {}};
    // The read timed out; whatever was late arrives now.
    input_.insert(input_.end(), late_.begin(), late_.end());
    late_.clear();
    return {serial::IoStatus::TimedOut, count, {}};
}

// heldForNext_ survives the purge; it still arrives with the next request.
void InProcessChannel::PurgeInput() {
    input_.clear();
    late_.clear();
}

serial::IoResult InProcessChannel::SetDtr(bool) {
    return Usable();
}
serial::IoResult InProcessChannel::SetRts(bool) {
    return Usable();
}

}  // namespace plantsim
