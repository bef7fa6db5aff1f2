/*
 * Translates queued SDL events into the frame's mouse, scroll and key state and into touches. Poll
 * finishes releases held back from the last frame, applies the queue in arrival order, then writes
 * the tracked touches out. Real fingers go through a map from SDL's ids to engine ids; the mouse
 * can also drive one or two emulated fingers, which are brought up to date after each button,
 * motion or key event. Both kinds draw their ids from the same tracker.
 */
#include "engine/platform/SdlInputSource.h"

#include "engine/core/Screen.h"

namespace engine {

namespace {

// The results index mouseHeld and the two click arrays, which have three entries; other buttons
// give nothing and are ignored.
std::optional<std::size_t> ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return std::nullopt;
    }
}

bool IsCtrl(SDL_Scancode code) {
    return code == SDL_SCANCODE_LCTRL || code == SDL_SCANCODE_RCTRL;
}

bool IsShift(SDL_Scancode code) {
    return code == SDL_SCANCODE_LSHIFT || code == SDL_SCANCODE_RSHIFT;
}

Vec2 ScreenSize() {
    return Vec2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

}  // namespace

SdlInputSource::SdlInputSource(SdlInputOptions options) : options_(options) {}

void SdlInputSource::Poll(InputFrame& frame, std::int64_t /*frameIndex*/, double /*time*/) {
    touches_.BeginFrame();
    // These releases come from clicks that began and ended within the previous frame. They run
    // before the queue, so a new press in this frame still wins.
    for (std::size_t b = 0; b < 3; ++b) {
        if (releasePending_[b]) {
            frame.mouseHeld[b] = false;
        }
    }
    releasePending_ = {};
    pressedThisFrame_ = {};
    // Applying an event never queues another, and the queue keeps its capacity between frames.
    for (const SDL_Event& e : queue_) {
        Apply(e, frame);
    }
    queue_.clear();
    touches_.Write(frame.touches);
}

void SdlInputSource::Apply(const SDL_Event& event, InputFrame& frame) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ApplyFinger(event.tfinger);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ApplyButton(event.button, frame);
            break;
        case SDL_MOUSEMOTION:
            ApplyMotion(event.motion, frame);
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // SDL reports a flipped wheel with its signs reversed; multiplying by -1 turns
                // them back.
                const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                frame.scroll += Vec2{event.wheel.preciseX, event.wheel.preciseY} * sign;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ApplyKey(event.key, frame);
            break;
        case SDL_WINDOWEVENT:
            // A window that loses focus gets no more releases; end what is held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll(frame);
            }
            break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            frame.quitRequested = true;
            break;
        default:
            break;
    }
}

void SdlInputSource::ApplyFinger(const SDL_TouchFingerEvent& event) {
    // Touches that SDL makes up from the mouse are handled as the mouse.
    if (event.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    const Vec2 size = ScreenSize();
    // SDL gives finger positions as fractions from the top-left corner. On a screen 800 pixels
    // high, y = 0.25 becomes 0.75 * 800 = 600 from the bottom.
    const Vec2 position{event.x * size.x, (1.0f - event.y) * size.y};
    const auto key = std::make_pair(event.touchId, event.fingerId);
    auto it = fingerIds_.find(key);
    if (event.type == SDL_FINGERDOWN) {
        // A second down for a finger already known is ignored, so it cannot take another id and
        // leave the first touch without an end.
        if (it == fingerIds_.end()) {
            const int id = touches_.FreeId();
            fingerIds_[key] = id;
            touches_.Down(id, position);
        }
        return;
    }
    // Fingers forgotten by ReleaseAll land here: their later motion and release events have no
    // touch to act on.
    if (it == fingerIds_.end()) {
        return;
    }
    if (event.type == SDL_FINGERMOTION) {
        touches_.Move(it->second, position);
    } else {
        touches_.Up(it->second, position);
        fingerIds_.erase(it);
    }
}

void SdlInputSource::ApplyButton(const SDL_MouseButtonEvent& event, InputFrame& frame) {
    // Mouse events that SDL makes up from touches would report every finger twice.
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const auto index = ButtonIndex(event.button);
    if (!index) {
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    pointer_ = WindowToPixels(static_cast<float>(event.x), static_cast<float>(event.y));
    frame.mousePresent = true;
    frame.mousePosition = pointer_;
    if (down) {
        pressedThisFrame_[*index] = true;
        releasePending_[*index] = false;
        frame.mouseHeld[*index] = true;
    } else if (pressedThisFrame_[*index]) {
        releasePending_[*index] = true;
    } else {
        frame.mouseHeld[*index] = false;
    }
    if (*index == 0) {
        // Follows the button at once, without the delay mouseHeld may get, so the emulated touch
        // ends with this event.
        leftHeld_ = down;
    }
    UpdateEmulatedFingers(pointer_);
}

void SdlInputSource::ApplyMotion(const SDL_MouseMotionEvent& event, InputFrame& frame) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const Vec2 scale = WindowScale();
    pointer_ = WindowToPixels(static_cast<float>(event.x), static_cast<float>(event.y));
    frame.mousePresent = true;
    frame.mousePosition = pointer_;
    // Movements add up over the frame's events. SDL's y grows downwards, hence the minus, and the
    // scale turns window units into drawable pixels.
    frame.mouseAxis +=
        Vec2{static_cast<float>(event.xrel) * scale.x, static_cast<float>(-event.yrel) * scale.y};
    UpdateEmulatedFingers(pointer_);
}

void SdlInputSource::ApplyKey(const SDL_KeyboardEvent& event, InputFrame& frame) {
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Scancode code = event.keysym.scancode;
    if (IsCtrl(code)) {
        ctrl_ = down;
    } else if (IsShift(code) && shift_ != down) {
        // Switching between mirror and parallel keeps the second finger where it is.
        const Vec2 second = SecondFingerPosition(pointer_);
        // Changed after the position was read, because SecondFingerPosition chooses its rule by
        // shift_. On an 800 by 600 screen with the pointer at (300, 200), the mirrored finger is
        // at (500, 400), so pressing Shift stores the offset (200, 200).
        shift_ = down;
        secondOffset_ = second - pointer_;
    } else if (down && event.repeat == 0 && (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK)) {
        frame.backPressed = true;
    }
    // Ctrl and Shift can add, remove or move the second finger while the mouse stands still.
    UpdateEmulatedFingers(pointer_);
}

void SdlInputSource::ReleaseAll(InputFrame& frame) {
    frame.mouseHeld = {};
    releasePending_ = {};
    leftHeld_ = false;
    ctrl_ = false;
    shift_ = false;
    // Touches are cancelled, not lifted. The finger map and both emulated ids are dropped with
    // them, so no later event refers to a touch that has ended.
    touches_.CancelAll();
    fingerIds_.clear();
    mouseFinger_.reset();
    secondFinger_.reset();
}

// Compares the fingers wanted by the button and keys with those that exist, then presses, lifts or
// moves to match. Calling it again with nothing changed just moves them to the same place.
void SdlInputSource::UpdateEmulatedFingers(Vec2 pointer) {
    if (!options_.mouseAsTouch) {
        return;
    }
    if (leftHeld_ && !mouseFinger_) {
        mouseFinger_ = touches_.FreeId();
        touches_.Down(*mouseFinger_, pointer);
    } else if (!leftHeld_ && mouseFinger_) {
        touches_.Up(*mouseFinger_, pointer);
        mouseFinger_.reset();
    } else if (mouseFinger_) {
        touches_.Move(*mouseFinger_, pointer);
    }

    const bool wantSecond = options_.emulateSecondFinger && leftHeld_ && ctrl_;
    if (wantSecond && !secondFinger_) {
        // The second finger starts mirrored even when Shift is already down; storing the offset
        // here lets the next move keep that distance.
        const Vec2 mirror = ScreenSize() - pointer;
        secondOffset_ = mirror - pointer;
        secondFinger_ = touches_.FreeId();
        touches_.Down(*secondFinger_, mirror);
    } else if (!wantSecond && secondFinger_) {
        touches_.Up(*secondFinger_);
        secondFinger_.reset();
    } else if (secondFinger_) {
        touches_.Move(*secondFinger_, SecondFingerPosition(pointer));
    }
}

Vec2 SdlInputSource::SecondFingerPosition(Vec2 pointer) const {
    return shift_ ? pointer + secondOffset_ : ScreenSize() - pointer;
}

Vec2 SdlInputSource::WindowScale() const {
    const Vec2 pixels = ScreenSize();
    int w = 0;
    int h = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    // With no window, or one without a size, positions pass through unscaled, which also avoids
    // dividing by zero.
    if (w <= 0 || h <= 0) {
        return Vec2{1.0f};
    }
    return pixels / Vec2{static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlInputSource::WindowToPixels(float x, float y) const {
    // Window coordinates count whole pixels from the top; the pixel's centre is reported.
    const Vec2 scale = WindowScale();
    // For a 400 by 300 window drawn at 800 by 600, the bottom-left position (0, 299) becomes (0.5
    // * 2, 600 - 299.5 * 2) = (1, 1).
    return Vec2{(x + 0.5f) * scale.x, ScreenSize().y - (y + 0.5f) * scale.y};
}

}  // namespace engine
