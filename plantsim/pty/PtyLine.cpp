#include "plantsim/pty/PtyLine.h"

#include <unistd.h>
#include <cerrno>
#include <utility>

#include "plantsim/pty/RateMismatch.h"

namespace plantsim {

PtyLine::PtyLine(Plant& plant, std::filesystem::path link, LineTiming timing)
    : plant_(plant), link_(std::move(link)), timing_(timing) {}

void PtyLine::Connect() {
    if (!claim_) claim_.emplace(link_);
    terminal_.reset();
    terminal_ = std::make_unique<PseudoTerminal>(link_);
    backAt_.reset();
}

void PtyLine::Unplug(Clock::time_point backAt) {
    terminal_.reset();
    stream_.Discard();
    replies_.clear();
    heldForNext_.clear();
    backAt_ = backAt;
}

std::optional<PtyLine::Clock::time_point> PtyLine::NextDeadline() const {
    std::optional<Clock::time_point> next = backAt_;
    const auto sooner = [&next](Clock::time_point t) {
        if (!next || t < *next) next = t;
    };
    if (!replies_.empty()) sooner(replies_.begin()->first);
    if (stream_.HasPending()) sooner(lastInput_ + kIdleDiscard);
    return next;
}

void PtyLine::OnReadable(Clock::time_point now) {
    if (!terminal_) return;
    std::uint8_t chunk[512];
    std::vector<RequestStream::Frame> requests;
    for (;;) {
        const ssize_t got = ::read(terminal_->MasterFd(), chunk, sizeof chunk);
        if (got > 0) {
            // The controllers hear a client at another rate as noise.
            const auto sent = std::span(chunk, static_cast<std::size_t>(got));
            const auto heard = ReceivedAtRate(sent, terminal_->BaudRate(), timing_.baud);
            stream_.Feed(heard, requests);
            lastInput_ = now;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;  // EAGAIN: all read; anything else: nothing to read on a line we keep open ourselves
    }
    for (const auto& request : requests) {
        // A reply held back for the next request leaves now, ahead of that request's own.
        if (!heldForNext_.empty()) replies_.emplace(now, std::exchange(heldForNext_, {}));
        Plant::Reply reply = plant_.Handle(request);
        if (reply.bytes.empty()) continue;
        if (reply.withNextRequest) {
            heldForNext_ = std::move(reply.bytes);
            continue;
        }
        const auto due = now + timing_.ReplyDelay(request.size(), reply.bytes.size(), reply.late);
        replies_.emplace(due, std::move(reply.bytes));
    }
    // Replies without delay leave at once rather than one loop turn later.
    OnTime(now);
}

PtyLine::Event PtyLine::OnTime(Clock::time_point now) {
    Event event;
    if (backAt_ && now >= *backAt_) {
        try {
            Connect();
            event.reconnected = true;
        } catch (const std::exception& error) {
            event.error = error.what();
            backAt_ = now + std::chrono::seconds(1);
        }
    }
    while (!replies_.empty() && replies_.begin()->first <= now) {
        Send(replies_.begin()->second);
        replies_.erase(replies_.begin());
    }
    if (stream_.HasPending() && now - lastInput_ >= kIdleDiscard) stream_.Discard();
    return event;
}

void PtyLine::Send(const std::vector<std::uint8_t>& sent) {
    if (!terminal_) return;
    const std::vector<std::uint8_t> bytes = ReceivedAtRate(sent, timing_.baud, terminal_->BaudRate());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(terminal_->MasterFd(), bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // nobody reads the line and its buffer is full: the reply is lost, as on a real wire
        }
    }
}

}  // namespace plantsim
