/*
 * Checks the translation of SDL events into the engine's touches, mouse state, back key and quit
 * request. Tests build events by hand, queue them and step the runtime once, so the events passed
 * to one Frame call make up one input frame. Results are read through Input, with pixels counted
 * from the bottom left while SDL counts window y downwards. The cases cover real fingers, the left
 * button standing in for a finger, and a second finger made with the keyboard.
 */
#include "engine/platform/SdlInputSource.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

using namespace engine;

namespace {

// Events are made by hand: the source only reads their fields, so no window is needed and
// the window coordinates equal the Screen's pixels (540 x 960).
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    // SDL gives finger coordinates as fractions of the window, unlike the mouse events below,
    // which use window units.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// which names the mouse that sent the event; SDL_TOUCH_MOUSEID there marks a press that SDL made
// from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Position and relative movement are passed separately because the source uses both, and the tests
// can make them disagree.
SDL_Event Motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.which = which;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

struct SdlInput : ::testing::Test {
    void SetUp() override {
        Screen::SetSize(540, 960);
        source = std::make_shared<SdlInputSource>();
        Input::SetSource(source);
    }
    void TearDown() override { Input::SetSource(nullptr); }

    // The events are queued in the given order before the step, so order within a frame matters.
    // An empty list gives a frame without new events, which lets held-over releases and finished
    // touches move on.
    void Frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) {
            source->Enqueue(e);
        }
        rt.Step();
    }

    std::shared_ptr<SdlInputSource> source;
    Runtime rt;
};

TEST_F(SdlInput, RealTouchesGetSmallStableIdsAndBottomLeftPixels) {
    Frame({Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f),
           // SDL's copy of the touch as a mouse press must not count twice.
           Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 135, 240, SDL_TOUCH_MOUSEID)});
    // The fraction (0.25, 0.25) becomes x = 0.25 * 540 = 135 and, with y turned over, 0.75 * 960 =
    // 720. SDL's own id 9001 becomes the small id 0.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(135, 720));
    // The copied press came from a touch, so it must not make a mouse seem present.
    EXPECT_FALSE(Input::Current().mousePresent);

    Frame({Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f), Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From 0.25 to 0.5 of 540 pixels is 135.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(135, 0));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    Frame({Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    // The freed id 0 goes to the next new finger; finger 42 keeps id 1.
    Frame({Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f)});
    ASSERT_EQ(Input::TouchCount(), 2);
    // The list keeps the order of arrival, so finger 42 now comes first although its id is the
    // higher one.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    // The mouse position follows the first touch in the list, not the touch with id 0.
    EXPECT_EQ(Input::MousePosition(), Input::GetTouch(0).position);
}

TEST_F(SdlInput, MouseButtonsPositionAxesAndWheel) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports the opposite sign, so 1.5 is read as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Frame({Motion(100, 200, 4, 6), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 200), wheel});
    EXPECT_TRUE(Input::Current().mousePresent);
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);  // only the left button stands in for a finger
    // Half a unit is added to aim at the pixel's centre: 100 + 0.5, and 960 - 200.5 = 759.5.
    EXPECT_EQ(Input::MousePosition(), Vec2(100.5f, 759.5f));
    EXPECT_EQ(Input::MouseAxis(), Vec2(4, -6));  // window y grows downwards
    EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, -1.5f));

    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200)});
    // SDL's right button is index 1 here and its middle button is index 2.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_EQ(Input::MouseAxis(), Vec2(0, 0));
    EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, 0));

    Frame({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 200)});
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(SdlInput, ClickWithinOneFrameIsHeldForThatFrameAndReleasedInTheNext) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5),
           Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5)});
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // The release was kept back from the last frame and arrives now, without a new event.
    Frame({});
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    Frame({});
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(SdlInput, LeftButtonIsATouchAndCtrlAddsAMirroredSecondFinger) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 169, 479)});
    ASSERT_EQ(Input::TouchCount(), 1);
    const Vec2 p0{169.5f, 480.5f};
    EXPECT_EQ(Input::GetTouch(0).position, p0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Frame({Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The second finger is the first one mirrored through the centre of the screen: (540 - 169.5,
    // 960 - 480.5) = (370.5, 479.5).
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(540, 960) - p0);

    // Moving left spreads the fingers: the mirror moves right.
    Frame({Motion(149, 479, -20, 0)});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(-20, 0));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(20, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);

    // With Shift as well, both fingers move together.
    Frame({Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT), Motion(149, 449, 0, -30)});
    // Window y falls from 479 to 449, which is 30 pixels up; with Shift the second finger copies
    // the movement instead of mirroring it.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 30));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(0, 30));

    // Letting go of Ctrl ends the second finger alone, as the left button is still down.
    Frame({Key(SDL_KEYUP, SDL_SCANCODE_LCTRL)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    Frame({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 149, 449)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInput, WindowCoordinatesScaleToDrawablePixels) {
    // A HiDPI window: 270 x 480 window units over a 540 x 960 pixel surface.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window stays hidden; it is needed for its size, from which the source works out a scale
    // of 2.
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 270, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    source->SetWindow(window);
    Frame({Motion(0, 0, 0, 0), Motion(100, 200, 10, -5)});
    // The half unit is added before scaling: (100 + 0.5) * 2 = 201, and 960 - 200.5 * 2 = 559.
    EXPECT_EQ(Input::MousePosition(), Vec2(201, 559));
    // The axis comes from the relative fields, scaled and with y turned over: 10 * 2 and 5 * 2.
    // The difference between the two positions would have given 200 and -400.
    EXPECT_EQ(Input::MouseAxis(), Vec2(20, 10));
    // The source outlives this window, so it has to let go of the pointer before the window is
    // destroyed.
    source->SetWindow(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlInput, FocusLossCancelsWhatIsHeld) {
    // The left button's touch and a real finger are held together, so both kinds are cancelled
    // below.
    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
    ASSERT_EQ(Input::TouchCount(), 2);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The movement comes in the same frame as the focus loss, and Canceled takes precedence over
    // Moved.
    Frame({Motion(12, 10, 2, 0), focus});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame({Finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});  // a late release of a cancelled finger
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInput, EscapeAndBackKeyAreBackPressedAndWindowCloseQuits) {
    Frame({Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(Input::BackPressed());
    // Holding a key makes SDL send further key-down events with repeat set; these must not count
    // as new presses.
    SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    repeat.key.repeat = 1;
    Frame({repeat});
    EXPECT_FALSE(Input::BackPressed());
    Frame({Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)});
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_FALSE(rt.HasQuit());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Frame({quit});
    EXPECT_TRUE(rt.HasQuit());
}

}  // namespace
