/*
 * Keeps one process-wide input state that BeginFrame refreshes and the queries read. The source
 * writes into a frame that lives on between polls, and the pointer and button states are then
 * derived from it. Presses and releases come from comparing this frame's held buttons with the
 * last one's, so BeginFrame must run once per frame, before the queries.
 */
#include "engine/core/Input.h"

#include <cassert>

namespace engine {

namespace {

struct InputState {
    std::shared_ptr<InputSource> source;
    InputFrame frame;
    std::array<bool, 3> held{};
    std::array<bool, 3> wasHeld{};
    Vec2 pointer{0.0f};
};

InputState& State() {
    static InputState s;
    return s;
}

}  // namespace

void Input::SetSource(std::shared_ptr<InputSource> source) {
    State().source = std::move(source);
}
InputSource* Input::Source() {
    return State().source.get();
}
InputFrame& Input::Current() {
    return State().frame;
}

void Input::Reset() {
    // The source is held here while the whole state is replaced, so a reset clears the input but
    // leaves the source connected.
    auto source = State().source;
    State() = InputState{};
    State().source = std::move(source);
}

void Input::BeginFrame(std::int64_t frameIndex, double time) {
    InputState& s = State();
    // These describe a single frame and would repeat if the source left them alone. Held buttons,
    // touches and the pointer position carry over.
    s.frame.mouseAxis = Vec2{0.0f};
    s.frame.scroll = Vec2{0.0f};
    s.frame.quitRequested = false;
    s.frame.backPressed = false;
    if (s.source) {
        s.source->Poll(s.frame, frameIndex, time);
    }
    // Must come before held is overwritten, or no press or release would ever show. A first touch
    // that ends after being down gives wasHeld[0] true and held[0] false, which reads as button 0
    // going up.
    s.wasHeld = s.held;
    s.held = s.frame.mouseHeld;
    s.pointer = s.frame.mousePosition;
    // The first touch also drives the primary pointer, as on a phone.
    if (!s.frame.touches.empty()) {
        const Touch& t = s.frame.touches.front();
        s.held[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        s.pointer = t.position;
    }
}

int Input::TouchCount() {
    return static_cast<int>(State().frame.touches.size());
}

const Touch& Input::GetTouch(int index) {
    assert(index >= 0 && index < TouchCount());
    return State().frame.touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) {
    // A negative button becomes a huge unsigned value, so the one check against 3 rejects it too.
    const auto b = static_cast<std::size_t>(button);
    return b < 3 && State().held[b] && !State().wasHeld[b];
}

bool Input::GetMouseButton(int button) {
    const auto b = static_cast<std::size_t>(button);
    return b < 3 && State().held[b];
}

bool Input::GetMouseButtonUp(int button) {
    const auto b = static_cast<std::size_t>(button);
    return b < 3 && !State().held[b] && State().wasHeld[b];
}

Vec2 Input::MousePosition() {
    return State().pointer;
}
Vec2 Input::MouseAxis() {
    return State().frame.mouseAxis;
}
Vec2 Input::MouseScrollDelta() {
    return State().frame.scroll;
}
bool Input::BackPressed() {
    return State().frame.backPressed;
}
bool Input::QuitRequested() {
    return State().frame.quitRequested;
}

}  // namespace engine
