/*
 * Feeds mouse and touch input to a Button through the runtime and checks clicks, tint and pointer
 * hit tests. The fixture places one button in the middle of the window and counts its clicks.
 * Tests then play pointer frames, either singly with Frame or as a whole press and release with
 * Gesture. Hit tests look at raycast-target graphics, while presses go to the handler found from
 * the graphic that was hit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine::test {
namespace {

// Window 540 x 960 at scale 0.5: the button (200 x 100 units at the centre) spans pixels
// 220..320 by 455..505.
class ButtonTest : public UiFixture {
protected:
    ButtonTest() {
        Node* node = AddRect("Button", {200, 100});
        image = node->AddComponent<Image>();
        button = node->AddComponent<Button>();
        button->onClick.Subscribe([this] { ++clicks; });
        runtime.Step();
    }
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

const Vec2 kOnButton{270, 480};
const Vec2 kOffButton{270, 700};

TEST_F(ButtonTest, PointerOverInterfaceOnlyOverRaycastTargets) {
    EXPECT_TRUE(EventSystem::IsPointerOverUI(kOnButton));
    // The rectangle includes its minimum edge and excludes its maximum edge, so (220, 455) is a
    // hit and (320, 505) is not.
    EXPECT_TRUE(EventSystem::IsPointerOverUI({220, 455}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI({320, 505}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(kOffButton));
    Frame(kOnButton, false);
    // Without an argument the query uses the pointer position of the latest frame, so a frame must
    // run before each check.
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Frame(kOffButton, false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI());

    // No frame runs between these changes and the checks: hit tests read the raycast flag and the
    // node's active state at the time of the call.
    image->raycastTarget = false;
    EXPECT_FALSE(EventSystem::IsPointerOverUI(kOnButton));
    image->raycastTarget = true;
    button->node().SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI(kOnButton));
}

// One gesture and the number of clicks it must cause; the name becomes the suffix of the test's
// name.
struct GestureCase {
    const char* name;
    Vec2 press;
    Vec2 release;
    int clicks;
};

class ButtonGestureTest : public ButtonTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(ButtonGestureTest, ClickNeedsPressAndReleaseOnTheButton) {
    const GestureCase c = GetParam();
    Gesture(c.press, c.release, 4);
    // One more frame with the pointer up must not add a second click. SmallSlide ends at (300,
    // 490), still inside the button, so it counts as a click.
    Frame(c.release, false);
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Gestures, ButtonGestureTest,
                         ::testing::Values(GestureCase{"Tap", kOnButton, kOnButton, 1},
                                           GestureCase{"SmallSlide", kOnButton, kOnButton + Vec2{30, 10}, 1},
                                           GestureCase{"DragOff", kOnButton, kOffButton, 0},
                                           GestureCase{"DragOn", kOffButton, kOnButton, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ButtonTest, DragOffAndBackStillClicksButPressedLookFollowsThePointer) {
    Frame(kOnButton, true);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->pressedColor);
    // Leaving the button while held only drops the pressed look. The press still belongs to the
    // button, so coming back and releasing there clicks.
    Frame(kOffButton, true);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->normalColor);
    Frame(kOnButton, true);
    Frame(kOnButton, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), button->normalColor);
}

TEST_F(ButtonTest, TouchTapClicksLikeTheMouse) {
    const auto touchFrame = [&](TouchPhase phase) {
        // The whole touch list is replaced each frame, with the same id 7, so the three phases
        // read as one finger.
        Input::Current().touches = {Touch{7, phase, kOnButton, Vec2{0.0f}}};
        runtime.Step();
    };
    touchFrame(TouchPhase::Began);
    EXPECT_TRUE(button->IsPressed());
    touchFrame(TouchPhase::Stationary);
    touchFrame(TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);
    // The ended touch is removed by hand, and the mouse frame after it must not repeat the click.
    Input::Current().touches.clear();
    Frame(kOffButton, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledButtonTakesThePointerButDoesNotClick) {
    button->interactable = false;
    // The gesture still lands on the button, so a disabled button blocks what is behind it instead
    // of letting the pointer through.
    Gesture(kOnButton, kOnButton, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->Tint(), button->disabledColor);
    EXPECT_TRUE(EventSystem::IsPointerOverUI(kOnButton));
}

TEST_F(ButtonTest, LaterSiblingIsOnTopAndItsLabelPassesPressesToIt) {
    Node* cover = AddRect("Cover", {200, 100});
    cover->AddComponent<Image>();
    auto* top = cover->AddComponent<Button>();
    int topClicks = 0;
    top->onClick.Subscribe([&] { ++topClicks; });
    // A child graphic without a handler of its own: the press goes to the button above it.
    AddRect("Label", {50, 50}, {0, 0}, cover)->AddComponent<Image>();
    EXPECT_EQ(EventSystem::Raycast(kOnButton)->GetNode()->Name(), "Label");
    Gesture(kOnButton, kOnButton, 1);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HandlersReplacedDuringAClickRunFromTheNextClick) {
    int replaced = 0;
    button->onClick.Clear();
    // The fixture's counting handler is cleared first, so clicks counts only this one. The handler
    // clears the event that is calling it and then still uses its captures, so the event has to
    // keep it alive until it returns. Its replacement must wait for the second gesture.
    button->onClick.Subscribe([&] {
        ++clicks;
        button->onClick.Clear();
        button->onClick.Subscribe([&] { ++replaced; });
    });
    Gesture(kOnButton, kOnButton, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(replaced, 0);
    Gesture(kOnButton, kOnButton, 1);
    EXPECT_EQ(replaced, 1);
}

}  // namespace
}  // namespace engine::test
