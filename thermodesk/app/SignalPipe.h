#pragma once
// POSIX signals brought into the Qt event loop through a self-pipe: the handler only writes the signal
// number to a pipe; the loop reads it and calls the handler function on its own thread.
// A signal that was ignored when the program started (nohup, a shell's background job) stays ignored.
// Threads: create and use on the thread that runs the event loop; one instance per process.

#include <QSocketNotifier>
#include <atomic>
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

    // Set from the moment one of the signals arrives, before the event loop hears of it: work that
    // runs before the loop (the start-up) watches it.
    static const std::atomic<bool>& Raised();

  private:
    void Drain();

    std::function<void(int)> handler_;
    std::vector<std::pair<int, struct sigaction>> previous_;  // the signals taken over
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace thermodesk
