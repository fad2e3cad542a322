/*
 * Each taken signal sets an atomic flag and writes its number as one byte into a non-blocking
 * pipe; a QSocketNotifier on the read end wakes the event loop, which drains the bytes into the
 * stored handler. The pipe ends live at file scope, so one instance works at a time, and the
 * destructor puts the saved actions back before closing the pipe.
 */
#include "thermodesk/app/SignalPipe.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace thermodesk {
namespace {

int pipeEnds[2] = {-1, -1};
std::atomic<bool> raised{false};  // lock-free, so the handler may set it
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void WriteSignalToPipe(int signal) {
    raised.store(true);
    // errno is saved and restored around write, so the code the signal interrupted does not see it
    // changed.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, std::function<void(int)> handler)
    : handler_(std::move(handler)) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : signalNumbers) {
        struct sigaction found {};
        // A signal found ignored is neither taken nor recorded, so the destructor leaves it alone
        // as well.
        if (::sigaction(s, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) continue;
        if (::sigaction(s, &action, nullptr) == 0) previous_.emplace_back(s, found);
    }
}

const std::atomic<bool>& SignalPipe::Raised() {
    return raised;
}

SignalPipe::~SignalPipe() {
    for (const auto& [s, found] : previous_) ::sigaction(s, &found, nullptr);
    notifier_.reset();
    for (int& end : pipeEnds) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

void SignalPipe::Drain() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) handler_(byte);
}

}  // namespace thermodesk
