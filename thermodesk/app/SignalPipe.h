#pragma once
// POSIX signals brought into the Qt event loop through a self-pipe: the handler only writes the signal
// number to a pipe; the loop reads it and calls the handler function on its own thread.
// Threads: create and use on the thread that runs the event loop; one instance per process.

#include <QSocketNotifier>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace thermodesk {

class SignalPipe final {
public:
    SignalPipe(std::initializer_list<int> signalNumbers, std::function<void(int)> handler);
    ~SignalPipe();  // restores the default actions
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

private:
    void Drain();

    std::function<void(int)> handler_;
    std::vector<int> signals_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace thermodesk
