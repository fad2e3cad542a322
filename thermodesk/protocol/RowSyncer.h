#pragma once
// Makes the rows of a logging tick durable on a thread of its own, so that a disk that takes seconds to
// sync never holds the logging timer back (a held-back timer writes no row for the seconds it missed).
// Files handed over while a sync runs are synced together next; nothing handed over is dropped.
// Threads: Hand from any thread; the destructor syncs what is still waiting, then ends the thread.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "thermodesk/protocol/ProtocolFile.h"

namespace thermodesk {

class RowSyncer final {
  public:
    RowSyncer();
    ~RowSyncer();
    RowSyncer(const RowSyncer&) = delete;
    RowSyncer& operator=(const RowSyncer&) = delete;

    void Hand(std::vector<ProtocolFile> files);
    // Returns once everything handed over before the call is synced.
    void Drain();

  private:
    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::vector<ProtocolFile> waiting_;
    bool syncing_ = false;
    std::jthread thread_;
};

}  // namespace thermodesk
