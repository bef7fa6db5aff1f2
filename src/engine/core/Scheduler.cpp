/*
 * Keeps a list of coroutine tasks and a list of delayed calls and moves both on as frames pass.
 * Start appends a task and resumes it up to its first wait; the after-update pass then asks IsDue
 * which waiting tasks to resume, while the end-of-frame pass looks for one kind of wait. Ending a
 * task only marks it through MarkStopped, and Reap destroys the coroutine frame later, so a task
 * can stop itself while its own code is on the stack. Reap is also the one place that shifts
 * entries, so indices hold between its calls.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
Scheduler* gCurrent = nullptr;
// Delays often arrive as floats (0.1f is 0.10000000149) and frame times are sums of steps:
// compare wake times with a tolerance below any delay a caller means.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler* Scheduler::Current() {
    return gCurrent;
}
void Scheduler::SetCurrent(Scheduler* scheduler) {
    gCurrent = scheduler;
}

Scheduler::~Scheduler() {
    for (Entry& e : entries_) {
        if (e.handle) {
            e.handle.destroy();
        }
    }
    // Another scheduler may be current by now, so the pointer is cleared only when it would be
    // left dangling.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Coroutine Scheduler::Start(Component* owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) {
        return {};
    }
    const std::uint64_t id = nextId_++;
    // The entry is listed before the task first runs, so a task started from inside it gets a
    // higher id and a later place, which keeps the ids ascending for Find.
    entries_.push_back(Entry{id, owner, h, false, false});
    ++live_;
    if (owner != nullptr) {
        ++ownerTasks_[owner];
    }
    const std::size_t index = entries_.size() - 1;
    Resume(index);
    // Entries are only dropped at depth 0, so the index still names this task.
    const bool finished = entries_[index].stopped;
    if (depth_ == 0) {
        Reap();
    }
    return finished ? Coroutine() : Coroutine(id);
}

// Id 0, the empty Coroutine, is not found because ids start at 1; nor is the id of a dropped
// tombstone.
const Scheduler::Entry* Scheduler::Find(std::uint64_t id) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, std::uint64_t wanted) { return e.id < wanted; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

void Scheduler::MarkStopped(std::size_t index) {
    Entry& e = entries_[index];
    // A task that stops itself and then finishes comes here twice; without this return live_ and
    // the owner's count would drop twice.
    if (e.stopped) {
        return;
    }
    e.stopped = true;
    --live_;
    if (e.owner != nullptr) {
        const auto it = ownerTasks_.find(e.owner);
        // Owners without live tasks leave the map, which lets StopAll skip its scan for them.
        if (--it->second == 0) {
            ownerTasks_.erase(it);
        }
    }
    stoppedSince_.push_back(index);
}

void Scheduler::Resume(std::size_t index) {
    Entry& e = entries_[index];
    // Resuming a coroutine that is not suspended is undefined behaviour, so a task already on the
    // call stack is left alone.
    if (e.stopped || e.running) {
        return;
    }
    e.running = true;
    const Task::Handle h = e.handle;
    // Tasks may start other tasks, so these calls nest: the awaitables must see this scheduler
    // during the run and the outer one again afterwards.
    Scheduler* previous = gCurrent;
    gCurrent = this;
    ++depth_;
    h.resume();
    --depth_;
    gCurrent = previous;
    // The vector may have grown while the task ran (so `e` may dangle); the entry itself
    // stays at its index, as nothing is dropped while a task is running.
    entries_[index].running = false;
    if (h.done()) {
        MarkStopped(index);
        // The task is already marked stopped here, so the counts are right when its exception
        // travels on to the caller of Resume.
        if (std::exception_ptr error = h.promise().error) {
            h.promise().error = nullptr;
            std::rethrow_exception(error);
        }
    }
}

void Scheduler::Stop(Coroutine coroutine) {
    if (const Entry* e = Find(coroutine.Id())) {
        MarkStopped(IndexOf(*e));
    }
    if (depth_ == 0) {
        Reap();
    }
}

void Scheduler::StopAll(const Component* owner) {
    if (ownerTasks_.count(owner) > 0) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].owner == owner) {
                MarkStopped(i);
                // Cleared only after MarkStopped, which needs the owner to lower its count.
                entries_[i].owner = nullptr;
            }
        }
    }
    if (depth_ == 0) {
        Reap();
    }
}

bool Scheduler::IsRunning(Coroutine coroutine) const {
    const Entry* e = Find(coroutine.Id());
    return e != nullptr && !e->stopped;
}

std::size_t Scheduler::RunningCount() const {
    return live_;
}

void Scheduler::Reap() {
    // A stopped task that is still on the call stack is destroyed once it has returned.
    for (std::size_t index : stoppedSince_) {
        Entry& e = entries_[index];
        if (e.stopped && !e.running && e.handle) {
            e.handle.destroy();
            e.handle = {};
            ++tombstones_;
        }
    }
    stoppedSince_.clear();
    // Compacting waits for more than 16 tombstones that fill over half the list: 17 among 33
    // entries trigger it, 17 among 34 do not. The erase keeps the order, so binary search still
    // works.
    if (tombstones_ > 16 && 2 * tombstones_ > entries_.size()) {
        std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
        tombstones_ = 0;
    }
}

bool Scheduler::IsDue(const Entry& e, std::int64_t frameNow, double timeNow) const {
    const WaitState& w = e.handle.promise().wait;
    const bool earlierFrame = w.sinceFrame < frameNow;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return earlierFrame;
        case WaitKind::Seconds:
            // With a wake time of 0.10000000149 and a clock at 0.1, the tolerance makes the task
            // due now instead of a frame later.
            return earlierFrame && timeNow + kTimeEpsilon >= w.wakeTime;
        case WaitKind::Until:
            return earlierFrame && w.condition && w.condition();
        case WaitKind::Task:
            return !IsRunning(Coroutine(w.awaited));
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

void Scheduler::ResumeAfterUpdate(std::int64_t frameNow, double timeNow) {
    frame = frameNow;
    time = timeNow;
    // The count is taken up front, so tasks started during this pass, which have already run to
    // their first wait, are not examined until a later one.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (!entries_[i].stopped && !entries_[i].running && IsDue(entries_[i], frameNow, timeNow)) {
            Resume(i);
        }
    }
    Reap();

    const std::size_t d = delayed_.size();
    for (std::size_t i = 0; i < d && i < delayed_.size(); ++i) {
        if (!delayed_[i].cancelled && timeNow + kTimeEpsilon >= delayed_[i].fireTime) {
            // Marked before the call, so IsInvoking no longer reports it while it runs. The
            // function is moved out because it may call Invoke, which can reallocate delayed_
            // under it.
            delayed_[i].cancelled = true;
            std::function<void()> fn = std::move(delayed_[i].fn);
            fn();
        }
    }
    std::erase_if(delayed_, [](const Delayed& x) { return x.cancelled; });
}

void Scheduler::ResumeEndOfFrame(std::int64_t frameNow) {
    frame = frameNow;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // There is no test of sinceFrame, so a wait that began earlier in this same frame is also
        // met.
        if (!e.stopped && !e.running && e.handle.promise().wait.kind == WaitKind::EndOfFrame) {
            Resume(i);
        }
    }
    Reap();
}

void Scheduler::Invoke(Component* owner, std::string key, double fireTime, std::function<void()> fn) {
    delayed_.push_back(Delayed{owner, std::move(key), fireTime, std::move(fn), false});
}

void Scheduler::CancelInvoke(const Component* owner, const std::string* key) {
    // Calls are only marked, not erased, so a callback may cancel others while ResumeAfterUpdate
    // is walking the list by index.
    for (Delayed& d : delayed_) {
        if (d.owner == owner && (key == nullptr || d.key == *key)) {
            d.cancelled = true;
        }
    }
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& key) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return !d.cancelled && d.owner == owner && d.key == key; });
}

}  // namespace engine
