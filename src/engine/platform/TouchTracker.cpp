/*
 * Keeps one record per finger from frame to frame and turns down, move, up and cancel reports into
 * a phase, a position and a delta. BeginFrame has to run before a frame's reports and Write after
 * them, because BeginFrame clears the deltas and moves the phases on. A finger whose phase is
 * Ended or Canceled stays listed until the next BeginFrame so that Write can report it, but Find
 * no longer returns it.
 */
#include "engine/platform/TouchTracker.h"

#include <algorithm>

namespace engine {

namespace {
bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
}  // namespace

void TouchTracker::BeginFrame() {
    // Erasing comes first so that the ids of ended fingers are free when the queued downs are
    // replayed below.
    std::erase_if(fingers_, [](const Finger& f) { return IsOver(f.touch.phase); });
    // Down can queue an entry again, so the queue is emptied before the loop over it. With down,
    // up, down of one id in frame 1, frame 2 still lists the first finger, now Ended, and the
    // second one begins in frame 3.
    std::vector<Touch> downs;
    downs.swap(pendingDowns_);
    for (Finger& f : fingers_) {
        f.frameStart = f.touch.position;
        f.touch.deltaPosition = Vec2{0.0f};
        if (f.endPending) {
            f.touch.phase = f.pendingPhase;
            f.endPending = false;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    for (const Touch& t : downs) {
        Down(t.fingerId, t.position);
    }
}

TouchTracker::Finger* TouchTracker::Find(int id) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) {
        return f.touch.fingerId == id && !IsOver(f.touch.phase);
    });
    return it == fingers_.end() ? nullptr : &*it;
}

const TouchTracker::Finger* TouchTracker::Find(int id) const {
    return const_cast<TouchTracker*>(this)->Find(id);
}

bool TouchTracker::IsDown(int id) const {
    const Finger* f = Find(id);
    return f != nullptr && !f->endPending;
}

int TouchTracker::FreeId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.touch.fingerId == id; });
        if (!used) {
            return id;
        }
    }
}

void TouchTracker::Down(int id, Vec2 position) {
    if (IsDown(id)) {
        return;
    }
    // A finger with this id that ended in this frame is still listed; the new one starts in
    // the next frame, so that no frame lists one id twice.
    const bool idListed = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.touch.fingerId == id; });
    if (idListed) {
        Touch t;
        t.fingerId = id;
        t.position = position;
        pendingDowns_.push_back(t);
        return;
    }
    Finger f;
    f.touch.fingerId = id;
    f.touch.phase = TouchPhase::Began;
    f.touch.position = position;
    f.frameStart = position;
    fingers_.push_back(f);
}

void TouchTracker::Move(int id, Vec2 position) {
    Finger* f = Find(id);
    // A report without movement leaves a resting finger Stationary.
    if (f == nullptr || f->endPending || position == f->touch.position) {
        return;
    }
    f->touch.position = position;
    // Measured from the start of the frame, so several moves add up: x going 10, 13, 18 gives 8,
    // not 5.
    f->touch.deltaPosition = position - f->frameStart;
    if (f->touch.phase == TouchPhase::Stationary) {
        f->touch.phase = TouchPhase::Moved;
    }
}

void TouchTracker::Up(int id, Vec2 position) {
    // The move comes first because End can make Find skip this finger, and the lift position would
    // then be lost.
    Move(id, position);
    End(id, TouchPhase::Ended);
}

void TouchTracker::Up(int id) {
    End(id, TouchPhase::Ended);
}

void TouchTracker::Cancel(int id) {
    End(id, TouchPhase::Canceled);
}

void TouchTracker::CancelAll() {
    for (Finger& f : fingers_) {
        if (!IsOver(f.touch.phase)) {
            End(f.touch.fingerId, TouchPhase::Canceled);
        }
    }
}

void TouchTracker::End(int id, TouchPhase phase) {
    Finger* f = Find(id);
    // The first end counts: a Cancel after an Up in the same frame changes nothing.
    if (f == nullptr || f->endPending) {
        return;
    }
    if (f->touch.phase == TouchPhase::Began) {
        f->endPending = true;
        f->pendingPhase = phase;
    } else {
        f->touch.phase = phase;
    }
}

void TouchTracker::Write(std::vector<Touch>& out) const {
    out.clear();
    for (const Finger& f : fingers_) {
        out.push_back(f.touch);
    }
}

}  // namespace engine
