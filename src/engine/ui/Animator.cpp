/*
 * Runs a state machine over named states, looked up by a linear search in the order they were
 * added. Step picks at most one transition through Holds, which only reads the triggers, the
 * integers and the state time; Enter then switches states and runs their callbacks. Callbacks
 * receive the animator itself, so they may set triggers or call Play while a step is under way.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Animator::AddState(State state) {
    states_.push_back(std::move(state));
}

void Animator::AddTransition(Transition transition) {
    transitions_.push_back(std::move(transition));
}

void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    // Presence in the map is what counts, which is why ResetTrigger erases the entry.
    return triggers_.contains(name);
}

void Animator::SetInteger(const std::string& name, int value) {
    integers_[name] = value;
}

int Animator::GetInteger(const std::string& name) const {
    const auto it = integers_.find(name);
    // A parameter that was never set reads as 0, and conditions compare against that.
    return it == integers_.end() ? 0 : it->second;
}

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& s : states_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

float Animator::NormalizedTime() const {
    const State* s = Find(current_);
    if (s == nullptr || s->duration <= 0.0f) {
        return 1.0f;
    }
    const float t = time_ / s->duration;
    // With a duration of 2 and a time of 5, a looping state gives 2.5 - 2 = 0.5 and any other
    // gives 1.
    return s->loop ? t - std::floor(t) : std::min(1.0f, t);
}

void Animator::Enter(const std::string& name) {
    // The exit callback runs while current_ and time_ still describe the old state.
    if (const State* old = Find(current_); old != nullptr && started_ && old->onExit) {
        old->onExit(*this);
    }
    current_ = name;
    time_ = 0.0f;
    started_ = true;
    if (const State* s = Find(name); s != nullptr && s->onEnter) {
        s->onEnter(*this);
    }
}

void Animator::EnsureStarted() {
    if (!started_ && !states_.empty()) {
        Enter(states_.front().name);
    }
}

void Animator::Play(const std::string& name) {
    if (Find(name) == nullptr) {
        Log::Warning("Animator: no state named " + name);
        return;
    }
    Enter(name);
}

bool Animator::Holds(const Transition& t) const {
    const bool any = t.from == kAnyState;
    if (!any && t.from != current_) {
        return false;
    }
    // An any-state transition into the current state would restart it every frame.
    if (any && t.to == current_ && t.trigger.empty()) {
        return false;
    }
    if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) {
        return false;
    }
    // This compares the unwrapped time, so a looping state qualifies from the end of its first run
    // onwards.
    if (t.exitTime) {
        const State* s = Find(current_);
        if (s != nullptr && time_ < s->duration) {
            return false;
        }
    }
    for (const Condition& c : t.conditions) {
        const int v = GetInteger(c.parameter);
        const bool ok = c.compare == Compare::Equal      ? v == c.value
                        : c.compare == Compare::NotEqual ? v != c.value
                        : c.compare == Compare::Greater  ? v > c.value
                                                         : v < c.value;
        if (!ok) {
            return false;
        }
    }
    return true;
}

void Animator::Step(float deltaTime) {
    EnsureStarted();
    if (!started_) {
        return;
    }
    const Transition* fired = nullptr;
    for (int pass = 0; pass < 2 && fired == nullptr; ++pass) {
        for (const Transition& t : transitions_) {
            if ((t.from == kAnyState) == (pass == 0) && Holds(t)) {
                fired = &t;
                break;
            }
        }
    }
    if (fired != nullptr) {
        if (!fired->trigger.empty()) {
            ResetTrigger(fired->trigger);
        }
        // Copied because a callback run by Enter may add transitions, which can reallocate the
        // vector that fired points into.
        const std::string to = fired->to;
        Enter(to);
    } else {
        time_ += deltaTime;
    }
    // Looked up afresh, since callbacks may have switched states again. On the frame of a
    // transition no time is added, so onUpdate sees the new state at its start.
    if (const State* s = Find(current_); s != nullptr && s->onUpdate) {
        s->onUpdate(*this, NormalizedTime());
    }
}

void Animator::LateUpdate() {
    Step(Time::DeltaTime());
}

}  // namespace engine
