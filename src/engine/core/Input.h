#pragma once
// The input model: touches, the primary pointer and the mouse, as they stand in this frame.
// A pluggable InputSource fills it at the start of each frame (scripted in tests and headless
// runs, the window's events on a desktop).
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};       // pixels, origin bottom-left
    Vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
};

// Everything a source reports for one frame.
struct InputFrame {
    std::vector<Touch> touches;
    std::array<bool, 3> mouseHeld{};  // left, right, middle
    Vec2 mousePosition{0.0f};
    bool mousePresent = false;  // a real mouse (not a touch) drives the pointer
    Vec2 mouseAxis{0.0f};       // raw mouse movement this frame, in pixels
    Vec2 scroll{0.0f};
    bool quitRequested = false;  // window closed or the platform's back key
    bool backPressed = false;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `frame` for frame number `frameIndex`, keeping what persists (held buttons, fingers).
    virtual void Poll(InputFrame& frame, std::int64_t frameIndex, double time) = 0;
};

class Input {
public:
    static int TouchCount();
    static const Touch& GetTouch(int index);
    // Button 0 is the primary pointer: the left mouse button or the first touch.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    static Vec2 MouseAxis();
    static Vec2 MouseScrollDelta();
    static bool BackPressed();
    static bool QuitRequested();

    static void SetSource(std::shared_ptr<InputSource> source);
    static InputSource* Source();
    // Polls the source and works out this frame's transitions (the Runtime calls it).
    static void BeginFrame(std::int64_t frameIndex, double time);
    static void Reset();
    // Overrides this frame's state directly (tests of components that read input).
    static InputFrame& Current();
};

}  // namespace engine
