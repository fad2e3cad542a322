/*
 * Runs the polling loop on its own jthread. The thread takes the shared port lease, sets the
 * heartbeat and runs one pass after another until stopped or a pass returns Finished. After an
 * Idle pass it pauses. It then releases the lease and fulfils ended_, which WaitEnded watches.
 */
#include "thermodesk/kernel/CThread.h"

#include "common/time/Pause.h"

namespace thermodesk {

CThread::CThread(Pass pass, std::atomic<bool>& heartbeat, PortLease& portLease,
                 std::chrono::milliseconds idlePause)
    : pass_(std::move(pass)),
      heartbeat_(heartbeat),
      portLease_(portLease),
      idlePause_(idlePause),
      endedFuture_(ended_.get_future().share()),
      thread_([this](std::stop_token stop) { Execute(stop); }) {}

CThread::~CThread() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

bool CThread::WaitEnded(std::chrono::milliseconds timeout) const {
    return endedFuture_.wait_for(timeout) == std::future_status::ready;
}

void CThread::Execute(std::stop_token stop) {
    // A stop during the wait for the lease ends the thread without any pass. ended_ is still set,
    // so WaitEnded and RestartPolling's pruning see the thread as ended.
    if (!portLease_.Acquire(stop)) {
        ended_.set_value();
        return;
    }
    while (!stop.stop_requested()) {
        heartbeat_.store(true);
        PassOutcome outcome = PassOutcome::Idle;
        try {
            outcome = pass_(stop);
        } catch (...) {
            // A pass reports link failures by its results; anything else costs only this pass.
        }
        if (outcome == PassOutcome::Finished) break;
        if (outcome == PassOutcome::Idle) timekeeping::PauseUnlessStopped(idlePause_, stop);
    }
    // The lease is released before ended_ is set. Once WaitEnded reports the end, the port is
    // already free for the next thread.
    portLease_.Release();
    ended_.set_value();
}

}  // namespace thermodesk
