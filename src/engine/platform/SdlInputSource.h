#pragma once
// Input from SDL events: real touches, the mouse, the wheel and the keys the game needs.
//
// The main loop hands every SDL event to Enqueue; Poll applies the queued events at the start
// of the frame, so a frame sees exactly the events that arrived before it began.
//
// Positions are in drawable pixels with the origin at the bottom-left corner (Screen size),
// whatever the window's own coordinates are (HiDPI windows scale them).
//
// Desktop testing (options below):
//   - the left mouse button also drives a touch, so one-finger gestures work with a mouse;
//   - holding Ctrl while it is pressed adds a second finger mirrored about the window centre
//     (spread or pinch by moving away from or towards the centre);
//   - holding Ctrl+Shift makes the second finger keep its offset instead, so both fingers move
//     together (two-finger drag).
// Escape and the Android back key report BackPressed; closing the window reports a quit.
#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/TouchTracker.h"

namespace engine {

struct SdlInputOptions {
    bool mouseAsTouch = true;
    bool emulateSecondFinger = true;
};

class SdlInputSource final : public InputSource {
public:
    explicit SdlInputSource(SdlInputOptions options = {});

    // The window whose coordinates mouse events use; nullptr: they are Screen pixels already.
    void SetWindow(SDL_Window* window) { window_ = window; }
    void Enqueue(const SDL_Event& event) { queue_.push_back(event); }

    void Poll(InputFrame& frame, std::int64_t frameIndex, double time) override;

private:
    void Apply(const SDL_Event& event, InputFrame& frame);
    void ApplyFinger(const SDL_TouchFingerEvent& event);
    void ApplyButton(const SDL_MouseButtonEvent& event, InputFrame& frame);
    void ApplyMotion(const SDL_MouseMotionEvent& event, InputFrame& frame);
    void ApplyKey(const SDL_KeyboardEvent& event, InputFrame& frame);
    void ReleaseAll(InputFrame& frame);

    // Emulated fingers follow the mouse and the Ctrl / Shift keys.
    void UpdateEmulatedFingers(Vec2 pointer);
    Vec2 SecondFingerPosition(Vec2 pointer) const;

    Vec2 WindowToPixels(float x, float y) const;
    Vec2 WindowScale() const;

    SdlInputOptions options_;
    // A button pressed and released within one frame is held in that frame and released in
    // the next, so that a quick click is still seen.
    std::array<bool, 3> pressedThisFrame_{};
    std::array<bool, 3> releasePending_{};
    SDL_Window* window_ = nullptr;
    std::vector<SDL_Event> queue_;
    TouchTracker touches_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingerIds_;  // SDL finger -> engine id
    bool ctrl_ = false;
    bool shift_ = false;
    bool leftHeld_ = false;
    Vec2 pointer_{0.0f};
    std::optional<int> mouseFinger_;
    std::optional<int> secondFinger_;
    Vec2 secondOffset_{0.0f};  // second finger minus pointer, while Shift holds it in parallel
};

}  // namespace engine
