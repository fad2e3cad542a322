/*
 * Hand queues protocol files under the mutex and wakes the worker. The worker swaps out the whole
 * queue, syncs it with the lock released, and then signals idle, so Drain waits until the queue is
 * empty and no batch is in flight.
 */
#include "thermodesk/protocol/RowSyncer.h"

namespace thermodesk {

RowSyncer::RowSyncer() : thread_([this](std::stop_token stop) { Run(stop); }) {}

RowSyncer::~RowSyncer() {
    thread_.request_stop();
    thread_.join();
}

void RowSyncer::Hand(std::vector<ProtocolFile> files) {
    if (files.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (ProtocolFile& file : files) waiting_.push_back(std::move(file));
    }
    wake_.notify_one();
}

void RowSyncer::Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !syncing_; });
}

void RowSyncer::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, stop, [this] { return !waiting_.empty(); });
        // Stop was requested and the queue is empty; while files are still waiting the loop syncs
        // them first.
        if (waiting_.empty()) return;  // stopped with nothing left to sync
        std::vector<ProtocolFile> taken;
        taken.swap(waiting_);
        syncing_ = true;
        lock.unlock();
        ProtocolFile::SyncAll(taken);
        taken.clear();
        lock.lock();
        syncing_ = false;
        idle_.notify_all();
    }
}

}  // namespace thermodesk
