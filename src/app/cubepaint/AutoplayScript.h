#pragma once
// A queue of frame steps for the autoplay's rounds that react to the game as they go: one
// step per frame at most, each either giving this frame's input, waiting for the game, or
// checking it. Steps planned by `Then` go in front of what is queued, so a round can decide
// its next gesture from what the game shows at that moment.
//
//   Do          one frame of input (fingers through the script's touch tracker)
//   Wait        frames without input
//   WaitUntil   frames without input until a condition holds; past its budget the round
//               fails with the given reason
//   Check       no frame of its own: a text it returns fails the round
//   Then        no frame of its own: plans more steps now, in front of the queue
// A failure empties the queue and lifts every finger.
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/platform/TouchTracker.h"

namespace Kelvane {

class AutoplayScript {
public:
    using Input = std::function<void(engine::TouchTracker&)>;

    void Do(Input input);
    void Wait(int frames);
    void WaitUntil(std::function<bool()> done, int maxFrames, std::string failure);
    void Check(std::function<std::string()> check);
    void Then(std::function<void(AutoplayScript&)> plan);

    // A finger down and up at `point`.
    void Tap(engine::Vec2 point);
    // Fingers 0, 1, ... down at `from`, moved together by `by` over `frames` frames, lifted.
    void Drag(std::vector<engine::Vec2> from, engine::Vec2 by, int frames);
    // Two fingers from `a` and `b`, each moved by its own offset over `frames` frames.
    void Pinch(engine::Vec2 a, engine::Vec2 aBy, engine::Vec2 b, engine::Vec2 bBy, int frames);

    // This frame's step.
    void Poll(engine::InputFrame& frame);
    bool Running() const { return !steps_.empty(); }
    const std::string& Failure() const { return failure_; }
    void Fail(std::string why);

private:
    struct Step {
        Input input;
        std::function<bool()> until;  // with `until`: no input, repeated until it holds
        int budget = 0;
        std::string failure;
        std::function<std::string()> check;
        std::function<void(AutoplayScript&)> plan;
    };
    // Runs the checks and plans at the front; false when the round failed.
    bool Settle();

    std::deque<Step> steps_;
    engine::TouchTracker touches_;
    std::string failure_;
};

}  // namespace Kelvane
