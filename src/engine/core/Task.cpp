/*
 * Holds the ownership rules of a Task handle and the suspend side of the awaitables. Each
 * await_suspend stores a WaitState in the promise of the suspending coroutine, and the scheduler
 * later reads it to decide when to resume.
 */
#include "engine/core/Task.h"

#include "engine/core/Scheduler.h"

namespace engine {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace {

// Stamps the wait with the scheduler's frame, replacing the 0 the callers pass, so that IsDue can
// tell waits begun in this frame from older ones.
void SetWait(Task::Handle h, WaitState w) {
    Scheduler* s = Scheduler::Current();
    w.sinceFrame = s ? s->frame : 0;
    h.promise().wait = std::move(w);
}

}  // namespace

bool Coroutine::await_ready() const noexcept {
    Scheduler* s = Scheduler::Current();
    // Awaiting an empty or finished task, or awaiting with no current scheduler, goes straight on
    // without suspending.
    return s == nullptr || !s->IsRunning(*this);
}

void Coroutine::await_suspend(Task::Handle h) const noexcept {
    WaitState w;
    w.kind = WaitKind::Task;
    w.awaited = id_;
    SetWait(h, std::move(w));
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    SetWait(h, WaitState{WaitKind::NextFrame, 0, {}, 0, 0});
}

void EndOfFrame::await_suspend(Task::Handle h) const noexcept {
    SetWait(h, WaitState{WaitKind::EndOfFrame, 0, {}, 0, 0});
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    Scheduler* s = Scheduler::Current();
    // The wake time is absolute on the scheduler's clock: 0.5 seconds awaited at 2.0 gives 2.5.
    const double now = s ? s->time : 0.0;
    SetWait(h, WaitState{WaitKind::Seconds, now + seconds, {}, 0, 0});
}

void WaitUntil::await_suspend(Task::Handle h) const noexcept {
    SetWait(h, WaitState{WaitKind::Until, 0, condition, 0, 0});
}

}  // namespace engine
