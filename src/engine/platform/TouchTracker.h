#pragma once
// Turns touch down / move / up reports into the per-frame touch list of engine Input.
//
// Frame timeline of one finger (every source feeds it the same way):
//   frame N    Down            -> Began      (moves in frame N keep it Began)
//   frame N+1  no report       -> Stationary, delta 0
//   frame N+2  Move            -> Moved, delta = position - position at the end of N+1
//   frame N+3  Up              -> Ended      (last report of the finger)
//   frame N+4                  -> gone; its id may be handed out again
// A finger that goes down and up within one frame is still seen: Began in that frame,
// Ended in the next, so a quick tap is never lost.
#include <vector>

#include "engine/core/Input.h"

namespace engine {

class TouchTracker {
public:
    // Starts a frame: drops fingers that ended last frame and marks the others Stationary.
    void BeginFrame();

    // `id` is the engine finger id; a Down for an id that is still down is ignored, and one
    // for an id that ended in this frame takes effect in the next.
    void Down(int id, Vec2 position);
    void Move(int id, Vec2 position);
    void Up(int id, Vec2 position);
    void Up(int id);
    void Cancel(int id);
    void CancelAll();

    bool IsDown(int id) const;
    // The smallest id not in use by a finger of this or the previous frame.
    int FreeId() const;
    bool Empty() const { return fingers_.empty(); }

    // Writes this frame's touches, in the order the fingers went down.
    void Write(std::vector<Touch>& out) const;

private:
    struct Finger {
        Touch touch;
        Vec2 frameStart{0.0f};  // position when this frame began
        bool endPending = false;
        TouchPhase pendingPhase = TouchPhase::Ended;
    };
    Finger* Find(int id);
    const Finger* Find(int id) const;
    void End(int id, TouchPhase phase);

    std::vector<Finger> fingers_;
    std::vector<Touch> pendingDowns_;  // downs of ids still listed as ended this frame
};

}  // namespace engine
