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
    entries_.push_back(Entry{id, owner, h, false, false});
    Resume(entries_.size() - 1);
    const Entry* started = Find(id);
    const bool finished = started == nullptr || started->stopped;
    if (depth_ == 0) {
        Compact();
    }
    return finished ? Coroutine() : Coroutine(id);
}

Scheduler::Entry* Scheduler::Find(std::uint64_t id) {
    for (Entry& e : entries_) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

void Scheduler::Resume(std::size_t index) {
    Entry& e = entries_[index];
    if (e.stopped || e.running) {
        return;
    }
    e.running = true;
    const std::uint64_t id = e.id;
    const Task::Handle h = e.handle;
    Scheduler* previous = gCurrent;
    gCurrent = this;
    ++depth_;
    h.resume();
    --depth_;
    gCurrent = previous;
    // The vector may have grown while the task ran; the entry itself stays until Compact,
    // which never runs while a task is running.
    Entry* after = Find(id);
    if (after == nullptr) {
        return;
    }
    after->running = false;
    if (h.done()) {
        after->stopped = true;
        if (std::exception_ptr error = h.promise().error) {
            h.promise().error = nullptr;
            std::rethrow_exception(error);
        }
    }
}

void Scheduler::Stop(Coroutine coroutine) {
    if (Entry* e = Find(coroutine.Id())) {
        e->stopped = true;
    }
    if (depth_ == 0) {
        Compact();
    }
}

void Scheduler::StopAll(const Component* owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) {
            e.stopped = true;
            e.owner = nullptr;
        }
    }
    if (depth_ == 0) {
        Compact();
    }
}

bool Scheduler::IsRunning(Coroutine coroutine) const {
    for (const Entry& e : entries_) {
        if (e.id == coroutine.Id()) {
            return !e.stopped;
        }
    }
    return false;
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void Scheduler::Compact() {
    // A stopped task that is still on the call stack is destroyed once it has returned.
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (e.stopped && !e.running) {
            e.handle.destroy();
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
}

bool Scheduler::IsDue(const Entry& e, std::int64_t frameNow, double timeNow) const {
    const WaitState& w = e.handle.promise().wait;
    const bool earlierFrame = w.sinceFrame < frameNow;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return earlierFrame;
        case WaitKind::Seconds:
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
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (!entries_[i].stopped && !entries_[i].running && IsDue(entries_[i], frameNow, timeNow)) {
            Resume(i);
        }
    }
    Compact();

    const std::size_t d = delayed_.size();
    for (std::size_t i = 0; i < d && i < delayed_.size(); ++i) {
        if (!delayed_[i].cancelled && timeNow + kTimeEpsilon >= delayed_[i].fireTime) {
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
        if (!e.stopped && !e.running && e.handle.promise().wait.kind == WaitKind::EndOfFrame) {
            Resume(i);
        }
    }
    Compact();
}

void Scheduler::Invoke(Component* owner, std::string key, double fireTime, std::function<void()> fn) {
    delayed_.push_back(Delayed{owner, std::move(key), fireTime, std::move(fn), false});
}

void Scheduler::CancelInvoke(const Component* owner, const std::string* key) {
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
