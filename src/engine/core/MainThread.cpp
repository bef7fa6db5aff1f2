/*
 * Keeps posted work in one locked queue, which the main thread takes over whole and runs.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {

std::mutex& QueueLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> queue;
    return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    const std::lock_guard<std::mutex> guard(QueueLock());
    Queue().push_back(std::move(work));
}

void MainThread::RunPending() {
    std::vector<std::function<void()>> ready;
    {
        // The lock covers only the swap, so running work may Post without deadlock; its post lands
        // in the emptied queue for the next call.
        const std::lock_guard<std::mutex> guard(QueueLock());
        ready.swap(Queue());
    }
    for (auto& work : ready) {
        work();
    }
}

void MainThread::Discard() {
    const std::lock_guard<std::mutex> guard(QueueLock());
    Queue().clear();
}

}  // namespace engine
