/*
 * Runs a queue of steps against a touch tracker, at most one input or wait step per frame. The
 * planning calls only push steps; their input reaches the tracker when Poll gets to them, after
 * Settle has worked off the checks and plans at the front. The tracker is written into the frame
 * even when the queue is empty or has failed.
 */
#include "AutoplayScript.h"

#include <utility>

namespace Kelvane {

void AutoplayScript::Do(Input input) {
    steps_.push_back({std::move(input), {}, 0, {}, {}, {}});
}

void AutoplayScript::Wait(int frames) {
    for (int i = 0; i < frames; ++i) {
        Do({});
    }
}

void AutoplayScript::WaitUntil(std::function<bool()> done, int maxFrames, std::string failure) {
    steps_.push_back({{}, std::move(done), maxFrames, std::move(failure), {}, {}});
}

void AutoplayScript::Check(std::function<std::string()> check) {
    steps_.push_back({{}, {}, 0, {}, std::move(check), {}});
}

void AutoplayScript::Then(std::function<void(AutoplayScript&)> plan) {
    steps_.push_back({{}, {}, 0, {}, {}, std::move(plan)});
}

void AutoplayScript::Tap(engine::Vec2 point) {
    Do([point](engine::TouchTracker& t) { t.Down(0, point); });
    Do([point](engine::TouchTracker& t) { t.Up(0, point); });
}

void AutoplayScript::Drag(std::vector<engine::Vec2> from, engine::Vec2 by, int frames) {
    Do([from](engine::TouchTracker& t) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            t.Down(static_cast<int>(i), from[i]);
        }
    });
    for (int f = 1; f <= frames; ++f) {
        // The offset is measured from the start point, not added up: over 4 frames the shares are
        // 0.25, 0.5, 0.75 and 1, so the last move already sits where the finger is lifted.
        const engine::Vec2 shift = by * (static_cast<float>(f) / static_cast<float>(frames));
        Do([from, shift](engine::TouchTracker& t) {
            for (std::size_t i = 0; i < from.size(); ++i) {
                t.Move(static_cast<int>(i), from[i] + shift);
            }
        });
    }
    Do([from, by](engine::TouchTracker& t) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            t.Up(static_cast<int>(i), from[i] + by);
        }
    });
}

void AutoplayScript::Pinch(engine::Vec2 a, engine::Vec2 aBy, engine::Vec2 b, engine::Vec2 bBy, int frames) {
    Do([a, b](engine::TouchTracker& t) {
        t.Down(0, a);
        t.Down(1, b);
    });
    for (int f = 1; f <= frames; ++f) {
        const float share = static_cast<float>(f) / static_cast<float>(frames);
        Do([a, b, aBy, bBy, share](engine::TouchTracker& t) {
            t.Move(0, a + aBy * share);
            t.Move(1, b + bBy * share);
        });
    }
    Do([a, b, aBy, bBy](engine::TouchTracker& t) {
        t.Up(0, a + aBy);
        t.Up(1, b + bBy);
    });
}

void AutoplayScript::Fail(std::string why) {
    failure_ = std::move(why);
    steps_.clear();
    touches_.CancelAll();
}

bool AutoplayScript::Settle() {
    while (!steps_.empty() && (steps_.front().check || steps_.front().plan)) {
        // Taken off the queue before it runs, since a failing check clears the queue and a plan
        // pushes onto it.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.check) {
            if (std::string wrong = step.check(); !wrong.empty()) {
                Fail(std::move(wrong));
                return false;
            }
            continue;
        }
        // The plan pushes onto an empty queue and the remaining steps follow: with B queued, a
        // plan adding A1 and A2 leaves A1, A2, B.
        std::deque<Step> rest = std::exchange(steps_, {});
        step.plan(*this);
        if (!failure_.empty()) {
            return false;
        }
        for (Step& later : rest) {
            steps_.push_back(std::move(later));
        }
    }
    return true;
}

void AutoplayScript::Poll(engine::InputFrame& frame) {
    touches_.BeginFrame();
    if (Settle() && !steps_.empty()) {
        Step& step = steps_.front();
        if (step.until) {
            if (step.until()) {
                // A check right behind the wait sees the very state that met the condition, while
                // an input behind it waits for the next frame.
                steps_.pop_front();
                Settle();
            } else if (--step.budget < 0) {
                // With maxFrames 2, two unmet polls bring the budget to 0 and the third fails. The
                // text is copied into the call, so it outlives the queue that Fail clears.
                Fail(step.failure);
            }
        } else {
            Input input = std::move(step.input);
            steps_.pop_front();
            if (input) {
                input(touches_);
            }
        }
    }
    touches_.Write(frame.touches);
    frame.mousePresent = false;
}

}  // namespace Kelvane
