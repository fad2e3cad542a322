#pragma once
// POSIX signals brought into the Qt event loop through a self-pipe: the handler only writes the signal
// number to a pipe; the loop reads it and calls the handler function on its own thread.
// A signal that was ignored when the program started (nohup, a shell's background job) stays ignored.
// Threads: create and use on the thread that runs the event loop; one instance per process.

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace thermodesk {

class SignalPipe final {
public:
    SignalPipe(std::initializer_list<int> signalNumbers, std::function<void(int)> handler);
    ~SignalPipe();  // restores the actions found at construction
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

private:
    void Drain();

    std::function<void(int)> handler_;
    std::vector<std::pair<int, struct sigaction>> previous_;  // the signals taken over
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace thermodesk
