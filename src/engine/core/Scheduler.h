#pragma once
// Runs the frame-stepped tasks and delayed calls of a scene. See Task.h for the timing rules.
#include <cstdint>
#include <functional>
#include <string>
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
    void Compact();
    Entry* Find(std::uint64_t id);

    std::vector<Entry> entries_;
    std::vector<Delayed> delayed_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;  // nesting of Resume calls; entries are only erased at depth 0
};

}  // namespace engine
