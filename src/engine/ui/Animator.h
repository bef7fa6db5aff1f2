#pragma once
// A state machine for interface animations defined in code: named states with a duration and
// callbacks, transitions fired by triggers, integer parameters or the end of a state.
//
// Per frame (LateUpdate, so triggers set in any Update of the frame count in it):
//   1. the first transition that holds fires: any-state transitions first, then those of the
//      current state, each in the order added; a trigger it uses is consumed
//   2. the state's time advances by the frame time and its onUpdate gets the normalised time
//      (0..1, or wrapping for looping states)
// Triggers stay set until a transition consumes them or ResetTrigger clears them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator final : public ComponentT<Animator> {
public:
    static constexpr const char* kAnyState = "*";

    using UpdateFn = std::function<void(Animator&, float normalizedTime)>;
    using EventFn = std::function<void(Animator&)>;

    struct State {
        std::string name;
        float duration = 0.0f;  // seconds; 0: the state is complete at once
        bool loop = false;
        UpdateFn onUpdate;
        EventFn onEnter;
        EventFn onExit;
    };
    enum class Compare { Equal, NotEqual, Greater, Less };
    struct Condition {
        std::string parameter;
        Compare compare = Compare::Equal;
        int value = 0;
    };
    struct Transition {
        std::string from;  // a state name or kAnyState
        std::string to;
        std::string trigger;  // empty: no trigger needed
        std::vector<Condition> conditions;
        bool exitTime = false;  // only once the current state has run its duration
    };

    // The first state added is the one the animator starts in.
    void AddState(State state);
    void AddTransition(Transition transition);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;

    // Switches to a state at once (its time restarts); unknown names are logged and ignored.
    void Play(const std::string& name);
    const std::string& CurrentState() const { return current_; }
    bool IsInState(const std::string& name) const { return current_ == name; }
    float StateTime() const { return time_; }
    float NormalizedTime() const;

    // One frame of the machine (LateUpdate runs it with the frame time).
    void Step(float deltaTime);
    void LateUpdate() override;

private:
    const State* Find(const std::string& name) const;
    bool Holds(const Transition& t) const;
    void Enter(const std::string& name);
    void EnsureStarted();

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> integers_;
    std::string current_;
    float time_ = 0.0f;
    bool started_ = false;
};

}  // namespace engine
