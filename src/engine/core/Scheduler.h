#pragma once
// Runs the frame-stepped tasks and delayed calls of a scene. See Task.h for the timing rules.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

class Component;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts `task` for `owner` (may be null for engine tasks) and runs it to its first wait.
    Coroutine Start(Component* owner, Task task);
    void Stop(Coroutine coroutine);
    void StopAll(const Component* owner);
    bool IsRunning(Coroutine coroutine) const;
    std::size_t RunningCount() const;

    void Invoke(Component* owner, std::string key, double fireTime, std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* key);
    bool IsInvoking(const Component* owner, const std::string& key) const;

    // Frame phases, called by the Runtime with the current frame number and time.
    void ResumeAfterUpdate(std::int64_t frame, double time);
    void ResumeEndOfFrame(std::int64_t frame);

    // The scheduler whose task is running (or the Runtime's), for the awaitables.
    static Scheduler* Current();
    static void SetCurrent(Scheduler* scheduler);
    // Frame and time the awaitables record when a task suspends.
    std::int64_t frame = 0;
    double time = 0.0;

private:
    // Entries stay in start order, so their ids ascend and a task is found by binary search.
    // A stopped task's frame is destroyed at the next safe point (no task running); its entry
    // stays behind as a tombstone (null handle) until tombstones are half the list, so a
    // stop or a start costs no pass over every entry.
    struct Entry {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        Task::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct Delayed {
        Component* owner;
        std::string key;
        double fireTime;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(std::size_t index);
    bool IsDue(const Entry& e, std::int64_t frameNow, double timeNow) const;
    void MarkStopped(std::size_t index);
    // At a safe point: destroys the frames of the tasks stopped since, drops tombstones.
    void Reap();
    const Entry* Find(std::uint64_t id) const;
    std::size_t IndexOf(const Entry& e) const { return static_cast<std::size_t>(&e - entries_.data()); }

    std::vector<Entry> entries_;
    std::vector<std::size_t> stoppedSince_;  // entries stopped since the last safe point
    std::size_t tombstones_ = 0;
    std::size_t live_ = 0;
    // Live tasks per owner: most components have none, and StopAll runs for every component
    // that is disabled or destroyed.
    std::unordered_map<const Component*, std::size_t> ownerTasks_;
    std::vector<Delayed> delayed_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;  // nesting of Resume calls; frames are only destroyed at depth 0
};

}  // namespace engine
