/*
 * Implements the scripted line. Write records the request, counts an exchange and, for the
 * addressed controller, queues a reply according to its Behaviour; the next Read hands that reply
 * over and advances the fake clock. Fault fields turn Open, Write, Read or SetRts into failures,
 * and the shared exchange count ties read and write faults to the same numbered exchange.
 */
#include "tests/lineprobe/core/FakeBus.h"

#include <algorithm>

#include "common/frame/LinkFrame.h"

namespace lineprobe_test {

// controllers[address] creates the controller on first use. A second Add for the same address
// overwrites behaviour and n but keeps requests and replyTime.
FakeController& FakeBus::Add(std::uint8_t address, Behaviour behaviour, int n) {
    FakeController& controller = controllers[address];
    controller.behaviour = behaviour;
    controller.n = n;
    return controller;
}

serial::IoResult FakeBus::Open() {
    ++opens;
    if (openError) return {serial::IoStatus::Failed, 0, *openError, openErrno};
    open_ = true;
    return {};
}

serial::IoResult FakeBus::Write(std::span<const std::uint8_t> bytes) {
    ++exchanges;
    // The count rises before the fault check, so writeFailsAtExchange = 1 fails the very first
    // write.
    if (exchanges == writeFailsAtExchange)
        return {serial::IoStatus::Failed, 0, "запись: устройство отключено"};
    lastRequest.assign(bytes.begin(), bytes.end());
    // Any unread reply from an earlier exchange is dropped, so a read sees only the latest
    // request's answer.
    pending_.clear();
    const auto found = controllers.find(bytes[0]);
    // An address with no controller gets no reply, but the write itself still succeeds.
    if (found == controllers.end()) return {serial::IoStatus::Ok, bytes.size(), {}};
    FakeController& controller = found->second;
    ++controller.requests;
    const std::vector<std::uint8_t> payload = {0x00, 0x01, 0x23};
    const auto replyAddress = static_cast<std::uint8_t>(bytes[0] | frame::kReplyBit);
    switch (controller.behaviour) {
        case Behaviour::Answer:
            pending_ = frame::BuildFrame(replyAddress, payload);
            break;
        case Behaviour::Silent:
            break;
        case Behaviour::EveryNth:
            // requests is counted before this check, so with n = 2 the 2nd, 4th and later even
            // requests are answered.
            if (controller.requests % controller.n == 0) pending_ = frame::BuildFrame(replyAddress, payload);
            break;
        case Behaviour::BadChecksum:
            pending_ = frame::BuildFrame(replyAddress, payload);
            // Flips the low bit of byte 5 while keeping the reply's size.
            pending_[5] ^= 0x01;
            break;
        case Behaviour::Echo:
            pending_.assign(bytes.begin(), bytes.end());
            // Echo pads the request with 0xFF to seven bytes, keeping its address byte without the
            // reply bit.
            pending_.resize(7, 0xFF);
            break;
    }
    pendingDelay_ = controller.replyTime;
    return {serial::IoStatus::Ok, bytes.size(), {}};
}

serial::IoResult FakeBus::Read(std::span<std::uint8_t> buffer) {
    // Read faults compare against the count raised by the last write, so they fire on the read
    // that follows the matching write.
    if (exchanges == readFailsAtExchange)
        return {serial::IoStatus::Failed, 0, "чтение: устройство отключено"};
    const std::size_t count = std::min(buffer.size(), pending_.size());
    std::copy_n(pending_.begin(), count, buffer.begin());
    pending_.clear();
    // A read is whole only if the queued reply fills the buffer. Then the clock moves by the
    // controller's reply time; otherwise it moves by the full read timeout and the status is
    // TimedOut.
    const bool whole = count == buffer.size();
    if (clock_) clock_->Advance(whole ? pendingDelay_ : std::chrono::microseconds(ReadTimeout()));
    return {whole ? serial::IoStatus::Ok : serial::IoStatus::TimedOut, count, {}};
}

serial::IoResult FakeBus::SetDtr(bool on) {
    dtr = on;
    return {};
}

serial::IoResult FakeBus::SetRts(bool on) {
    if (rtsError) return {serial::IoStatus::Failed, 0, *rtsError};
    rts = on;
    return {};
}

}  // namespace lineprobe_test
