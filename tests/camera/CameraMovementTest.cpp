/*
 * Replays scripted finger and mouse input against CameraMovement and checks zoom, orbit, pan,
 * facing, the paint-or-camera decision and the completion spin. Scripts are text lines that start
 * with a frame number; the rig counts those frames from the next step, so a test can play several
 * scripts in a row. Input, angles, size and event counts carry over from one script to the next
 * within a test, which is why many loops reset the size or compare with a value read just before.
 * Extra frames after a script let the controller react before the checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraRig.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "painting/PlayerController.h"
#include "tutorial/TutorialManager.h"

using namespace Kelvane;

namespace {

// Line(1, "down", 0, {270, 300}) gives "1 down 0 270.000000 300.000000" and a line break.
std::string Line(int frame, const std::string& command, int id, engine::Vec2 p) {
    return std::to_string(frame) + " " + command + " " + std::to_string(id) + " " + std::to_string(p.x) +
           " " + std::to_string(p.y) + "\n";
}

// Only the coordinates, for the mouse commands, which carry no finger id.
std::string Point(engine::Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// A finger pressed at `from` and dragged by `step` pixels per frame for `frames` frames.
std::string Drag(engine::Vec2 from, engine::Vec2 step, int frames) {
    // The press is on frame 1, the moves on frames 2 to frames + 1 and the release on frames + 2.
    // Each position is worked out from the start point, so rounding doesn't add up over a long
    // drag.
    std::string s = Line(1, "down", 0, from);
    for (int i = 1; i <= frames; ++i) {
        s += Line(1 + i, "move", 0, from + step * static_cast<float>(i));
    }
    // The spaces before the number do no harm: the rig reads it with a stream, which skips them.
    return s + "  " + std::to_string(frames + 2) + " up 0\n";
}

using CameraMovementTest = CameraRig;

TEST_F(CameraMovementTest, ZoomEventsFireOncePerCrossingOfTheNearSize) {
    struct Case {
        float size;
        int ins;
        int outs;
    };
    // 1.6 itself counts as near; each crossing raises its event once, however long it stays.
    const std::vector<Case> cases = {{2.1f, 0, 0},  {1.7f, 0, 0}, {1.6f, 1, 0}, {1.5f, 1, 0}, {1.2f, 1, 0},
                                     {1.61f, 1, 1}, {1.7f, 1, 1}, {1.5f, 2, 1}, {2.1f, 2, 2}};
    // The cases depend on their order, because the counts are running totals. Going from 1.7 to
    // 1.6 raises the first zoom-in, 1.61 the first zoom-out, 1.5 the second zoom-in and the final
    // 2.1 the second zoom-out.
    for (const Case& c : cases) {
        camera->orthographicSize = c.size;
        // The second frame at an unchanged size would show an event that repeats.
        Run(2);
        EXPECT_EQ(zoomIns, c.ins) << "size " << c.size;
        EXPECT_EQ(zoomOuts, c.outs) << "size " << c.size;
        EXPECT_NE(movement->hasZoomIn, movement->hasZoomOut);
    }
}

TEST_F(CameraMovementTest, PinchBy100PixelsChangesTheSizeByOneWithinTheLimits) {
    struct Case {
        float spread;  // pixels each finger moves outwards in the one moving frame
        float size;
    };
    // The fingers start 100 pixels apart and the gap changes by twice the spread. Spread 50 widens
    // it by 100 pixels, so 2.1 becomes 1.1; -25 narrows it by 50, which gives 2.6. Spread -50
    // would give 3.1 and 150 would give -0.9, so these two end at the limits 2.75 and 0.5.
    const std::vector<Case> cases = {{50, 1.1f}, {-50, 2.75f}, {-25, 2.6f}, {150, 0.5f}, {25, 1.6f}};
    for (const Case& c : cases) {
        camera->orthographicSize = 2.1f;
        Play(
            "1 down 0 220 480\n"
            "2 down 1 320 480\n" +
            Line(3, "move", 0, {220 - c.spread, 480}) + Line(3, "move", 1, {320 + c.spread, 480}) +
            "4 up 0\n4 up 1\n");
        Run(2);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f) << "spread " << c.spread;
    }
}

TEST_F(CameraMovementTest, ZoomTutorialCompletesWhenTheFingersLiftAndPinchPansDuringMoveCam) {
    auto* tutorial = rt.ActiveScene().CreateNode("Tutorial")->AddComponent<TutorialManager>();
    int zoomDone = 0;
    int panDone = 0;
    const int zoomToken = CameraMovement::CompleteZoomTutorial.Subscribe([&] { ++zoomDone; });
    const int panToken = CameraMovement::CompleteMoveCamTutorial.Subscribe([&] { ++panDone; });
    // The gap grows from 100 to 200 and then 220 pixels, 120 in all, which takes the size from 2.1
    // to 0.9. The script has no release, so both fingers stay down and the counts can be read
    // before the lift.
    const std::string pinch =
        "1 down 0 220 480\n2 down 1 320 480\n3 move 0 170 480\n3 move 1 370 480\n4 move 0 160 480\n"
        "4 move 1 380 480\n";

    tutorial->SetCurrentTutorialStep(TutorialStep::Zoom);
    Play(pinch);
    EXPECT_NEAR(camera->orthographicSize, 0.9f, 1e-4f);
    EXPECT_EQ(zoomDone, 0) << "not while the fingers are down";
    Play("1 up 0\n1 up 1\n");
    Run(2);
    EXPECT_EQ(zoomDone, 1);

    tutorial->SetCurrentTutorialStep(TutorialStep::MoveCam);
    camera->orthographicSize = 2.1f;
    const engine::Vec3 before = camera->node().Position();
    Play(pinch);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.1f) << "no zoom while panning is taught";
    EXPECT_GT(glm::distance(camera->node().Position(), before), 0.1f);
    EXPECT_EQ(panDone, 0);
    Play("1 up 0\n1 up 1\n");
    Run(2);
    EXPECT_EQ(panDone, 1);
    EXPECT_EQ(zoomDone, 1);

    // The events are static and the handlers hold references to this test's locals, so they must
    // be gone before the test returns.
    CameraMovement::CompleteZoomTutorial.Unsubscribe(zoomToken);
    CameraMovement::CompleteMoveCamTutorial.Unsubscribe(panToken);
}

TEST_F(CameraMovementTest, DoubleTapTogglesNearAndFarViews) {
    // Releases at frames 2 and 8: 0.2 s apart.
    const std::string doubleTap = "1 down 0 270 700\n2 up 0\n7 down 0 270 700\n8 up 0\n";
    Play(doubleTap);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1.1f);
    Run(2);
    EXPECT_EQ(zoomIns, 1);
    EXPECT_EQ(zoomOuts, 0);

    // From 1.1 the same gesture goes back to 2.1. Both changes cross the near size of 1.6, so each
    // raises one zoom event.
    Play(doubleTap);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.1f);
    Run(2);
    EXPECT_EQ(zoomIns, 1);
    EXPECT_EQ(zoomOuts, 1);

    // Releases 0.3 s apart are two single taps.
    Play("1 down 0 270 700\n2 up 0\n10 down 0 270 700\n11 up 0\n");
    Run(2);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.1f);
    EXPECT_EQ(zoomIns, 1);
}

TEST_F(CameraMovementTest, DragOrbitsWithFrameTimeSpeedAndClampsThePitch) {
    // The checks below use absolute angles, so they hold only from this start.
    ASSERT_DOUBLE_EQ(movement->x, 45.0);
    ASSERT_DOUBLE_EQ(movement->y, 20.0);
    // 30 pixels right in one frame at 30 frames per second and speed 7: 7 degrees of yaw.
    Play(Drag({270, 300}, {30, 0}, 1));
    EXPECT_NEAR(movement->x, 52.0, 1e-4);
    EXPECT_NEAR(movement->y, 20.0, 1e-4);

    // 40 pixels a frame is about 9.3 degrees, so the 110 degrees from 20 down to -90 are used up
    // after 12 of the 30 frames; the rest push against the limit.
    Play(Drag({270, 100}, {0, 40}, 30));
    EXPECT_DOUBLE_EQ(movement->y, -90.0) << "dragging up lowers the pitch to its limit";
    const engine::Node& pivot = *movement->target;
    // At pitch -90 the pivot looks straight up, at 90 straight down.
    EXPECT_NEAR(glm::distance(pivot.Forward(), engine::Vec3(0, 1, 0)), 0.0f, 1e-4f);

    Play(Drag({270, 900}, {0, -40}, 60));
    EXPECT_DOUBLE_EQ(movement->y, 90.0);
    EXPECT_NEAR(glm::distance(pivot.Forward(), engine::Vec3(0, -1, 0)), 0.0f, 1e-4f);
}

TEST_F(CameraMovementTest, ADragPastTheStartThresholdOrbitsHoweverSlowlyItGoesOn) {
    struct Case {
        const char* name;
        engine::Vec2 step;  // pixels per frame
        int frames;
    };
    // 7 degrees of yaw per 30 pixels at 30 frames per second, whatever the speed.
    const std::vector<Case> cases = {
        {"fast", {30, 0}, 1}, {"2 pixels a frame", {2, 0}, 30}, {"half a pixel a frame", {0.5f, 0}, 60}};
    for (const Case& c : cases) {
        const double yaw = movement->x;
        Play(Drag({270, 300}, c.step, c.frames));
        const double pixels = static_cast<double>(c.step.x) * c.frames;
        // 60 pixels give 14 degrees and 30 pixels give 7. The tolerance of 0.25 degrees is worth
        // about one pixel, so the distance covered before the drag passes the threshold has to
        // count as well.
        EXPECT_NEAR(movement->x - yaw, pixels * 7.0 / 30.0, 0.25) << c.name;
        Run(2);
    }

    // A resting finger's jitter stays under the threshold and turns nothing.
    const double yaw = movement->x;
    std::string jitter = Line(1, "down", 0, {270, 300});
    // The finger swaps between 274 and 270, never more than 4 pixels from where it went down.
    for (int i = 1; i <= 20; ++i) {
        jitter += Line(1 + i, "move", 0, {270.0f + static_cast<float>(i % 2) * 4.0f, 300.0f});
    }
    Play(jitter + "22 up 0\n");
    EXPECT_DOUBLE_EQ(movement->x, yaw);

    // On a paintable cube the drag has to leave the hold's 20 pixels first: a slow drift
    // within them becomes painting with the cubes standing still.
    game.player->currentColorIndex = 0;
    const engine::Node* cube = AddCube(0);
    rt.Step();
    // Five moves of 3 pixels make 15, which stays inside the 20.
    Play(Drag(ScreenOf(*cube), {3, 0}, 5));
    EXPECT_EQ(engine::Vibration::RequestCount(), 1) << "the press painted";
    EXPECT_DOUBLE_EQ(movement->x, yaw);
}

TEST_F(CameraMovementTest, MiddleButtonPanKeepsThePointUnderThePointerAndADoubleTapUndoesIt) {
    struct Case {
        float size;
        engine::Vec2 drag;  // pixels
    };
    // The size is half the height of the view, so at 2.1 a pixel is 4.2 / 960 units and 30 pixels
    // move the camera about 0.13. At 0.5 a pixel is worth less than a quarter of that, so a fixed
    // pan speed would fail here.
    const std::vector<Case> cases = {{2.1f, {30, 0}}, {2.1f, {0, -45}}, {0.5f, {-25, 40}}, {2.75f, {60, 60}}};
    const engine::Vec2 from{270, 300};
    for (const Case& c : cases) {
        camera->orthographicSize = c.size;
        // Read anew for each case, since the pans add up.
        const engine::Vec2 before = ScreenOf(*model);
        const engine::Vec2 to = from + c.drag;
        Play("1 mouse-down middle " + Point(from) + "\n2 mouse-move " + Point(from + c.drag * 0.5f) +
             "\n3 mouse-move " + Point(to) + "\n4 mouse-up middle\n");
        const engine::Vec2 moved = ScreenOf(*model) - before;
        EXPECT_NEAR(moved.x, c.drag.x, 0.05f) << "size " << c.size;
        EXPECT_NEAR(moved.y, c.drag.y, 0.05f) << "size " << c.size;
    }
    // Makes sure there is an offset for the double tap to undo.
    ASSERT_GT(glm::length(camera->node().LocalPosition()), 0.1f);

    Play("1 down 0 270 700\n2 up 0\n7 down 0 270 700\n8 up 0\n");
    EXPECT_EQ(camera->node().LocalPosition(), engine::Vec3(0.0f));
    EXPECT_NEAR(ScreenOf(*model).x, 270.0f, 0.05f) << "the model is back in the middle";
}

TEST_F(CameraMovementTest, PlacementFollowsTheStraightViewTable) {
    struct Case {
        int yaw;
        int pitch;
        engine::Vec3 face;  // the side the camera stands on; it looks against it
    };
    const std::vector<Case> cases = {{0, 90, {0, 1, 0}}, {0, -90, {0, -1, 0}}, {-180, 0, {0, 0, 1}},
                                     {0, 0, {0, 0, -1}}, {-90, 0, {1, 0, 0}},  {90, 0, {-1, 0, 0}}};
    // Away from the origin, so a placement measured from the world centre would fail.
    model->SetPosition({1, 2, 3});
    for (const Case& c : cases) {
        movement->SetCameraToFacing(c.yaw, c.pitch);
        const engine::Node& cam = camera->node();
        EXPECT_NEAR(glm::distance(cam.Forward(), -c.face), 0.0f, 1e-5f) << c.yaw << "," << c.pitch;
        // For yaw 0 and pitch 0 the face is -z and up is +y, so the camera stands at y 2.5 and z
        // 0.8.
        const engine::Vec3 offset = cam.Position() - model->Position();
        EXPECT_NEAR(glm::dot(offset, c.face), 2.2f, 1e-5f) << "2.2 back from the model root";
        EXPECT_NEAR(glm::dot(offset, cam.Up()), 0.5f, 1e-5f) << "0.5 up along the camera's up";
    }
}

// --- the paint-or-camera decision at press start ---

struct PressCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    // Paintable only if it equals the selected index, which the test sets to 1.
    int cubeColor;
    bool painted;
    float moveWithinHold;  // pixels the finger moves before the hold time ends
    bool overInterface;
    bool paints;
    bool camera;  // a later drag of the same press orbits
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

// CameraRig brings the scene and the script replay, WithParamInterface the current PressCase. The
// interface system is built on the rig's runtime, so it is made after the rig's set-up and
// released before its tear-down.
class PressTest : public CameraRig, public ::testing::WithParamInterface<PressCase> {
protected:
    void SetUp() override {
        CameraRig::SetUp();
        ui = std::make_unique<engine::UiSystem>(rt);
    }
    void TearDown() override {
        ui.reset();
        CameraRig::TearDown();
    }
    // A full-screen widget that takes the pointer.
    void CoverWithInterface() {
        engine::Node* canvas = rt.ActiveScene().CreateNode("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::Node* panel = canvas->CreateChild("Panel");
        // Far larger than the 540 by 960 screen, so it covers a press at any point.
        panel->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {4000, 4000}, {0, 0});
        panel->AddComponent<engine::Image>();
        rt.Step();
    }
    std::unique_ptr<engine::UiSystem> ui;
};

TEST_P(PressTest, RestingOnAnUnpaintedCubeOfTheSelectedColourPaints) {
    const PressCase& c = GetParam();
    game.player->currentColorIndex = 1;
    engine::Node* cube = AddCube(c.cubeColor, c.painted);
    if (c.overInterface) {
        CoverWithInterface();
    }
    rt.Step();
    const engine::Vec2 at = ScreenOf(*cube);
    std::string script = Line(1, "down", 0, at);
    if (c.moveWithinHold > 0) {
        script += Line(2, "move", 0, at + engine::Vec2{c.moveWithinHold, 0});
    }
    // Same place as before, so the finger rests until the hold has been decided.
    script += Line(7, "move", 0, at + engine::Vec2{c.moveWithinHold, 0});
    // The same press drags on once the hold time is over.
    script += Line(8, "move", 0, at + engine::Vec2{c.moveWithinHold + 40, 0});
    script += Line(9, "move", 0, at + engine::Vec2{c.moveWithinHold + 80, 0});
    // Loaded without stepping, so that the run can stop at frame 7 between the decision and the
    // later drag. The script never releases the press.
    Load(script);
    Run(7);
    // Painting takes the press by clearing canMove. Over the interface it stays true although
    // nothing orbits either.
    EXPECT_EQ(PlayerController::canMove, !c.paints);
    EXPECT_EQ(engine::Vibration::RequestCount(), c.paints ? 1 : 0);
    if (c.paints) {
        EXPECT_EQ(engine::Vibration::LastRequest(), 100);
    }

    // Read after the first seven frames, so turning during the hold doesn't count, only the two
    // moves of 40 pixels that follow.
    const double yaw = movement->x;
    Run(2);
    EXPECT_EQ(movement->x != yaw, c.camera);
}

// The first case paints, and each of the others changes one input of it. A press on the interface
// is the one that neither paints nor orbits.
INSTANTIATE_TEST_SUITE_P(
    Press, PressTest,
    ::testing::Values(PressCase{"rests_on_selected_colour", 1, false, 0, false, true, false},
                      PressCase{"rests_within_20_pixels", 1, false, 15, false, true, false},
                      PressCase{"moves_past_20_pixels", 1, false, 30, false, false, true},
                      PressCase{"other_colour", 0, false, 0, false, false, true},
                      PressCase{"painted_cube", 1, true, 0, false, false, true},
                      PressCase{"over_the_interface", 1, false, 0, true, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CameraMovementTest, ReleasingBeforeTheHoldTimeLeavesTheCameraMode) {
    game.player->currentColorIndex = 0;
    engine::Node* cube = AddCube(0);
    rt.Step();
    const engine::Vec2 at = ScreenOf(*cube);
    Play(Line(1, "down", 0, at) + "2 up 0\n");
    // Goes on to frame 8, past frame 7, by which a press that rests has painted.
    Run(6);
    EXPECT_TRUE(PlayerController::canMove);
    EXPECT_EQ(engine::Vibration::RequestCount(), 0);
}

// --- completion spin and desktop additions ---

TEST_F(CameraMovementTest, RebuildResetsPitchesUpAndSpinsUntilTheNextPress) {
    // Switching off and on again must leave a single subscription; with two, one rebuild would run
    // AutoRotate twice.
    movement->SetEnabled(false);
    movement->SetEnabled(true);
    EXPECT_EQ(PlayerController::RebuildModel.CountOf(movement, &CameraMovement::AutoRotate), 1u);

    // 1.0 is below the near size, so the jump back to 2.1 on the rebuild has a crossing to report.
    camera->orthographicSize = 1.0f;
    Run(1);
    ASSERT_EQ(zoomIns, 1);
    // The handlers run inside Raise, so the results are checked without a step. The pitch goes
    // from 20 up by 45 to 65 while the yaw stays.
    PlayerController::RebuildModel.Raise();
    EXPECT_EQ(zoomOuts, 1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.1f);
    EXPECT_NEAR(movement->y, 65.0, 1e-3);
    EXPECT_NEAR(movement->x, 45.0, 1e-3);
    Run(30);  // one second at 45 degrees per second
    EXPECT_NEAR(movement->x, 90.0, 1e-2);
    EXPECT_TRUE(movement->IsAutoRotating());

    Play("1 down 0 270 700\n2 up 0\n");
    EXPECT_FALSE(movement->IsAutoRotating());
    const double yaw = movement->x;
    // A spin still running would add 7.5 degrees in these five frames.
    Run(5);
    EXPECT_DOUBLE_EQ(movement->x, yaw);
}

TEST_F(CameraMovementTest, DesktopMouseOrbitsWithTheRightButtonZoomsWithTheWheelPansWithTheMiddle) {
    Play("1 mouse-down right 270 300\n2 mouse-move 300 300\n3 mouse-up right\n");
    EXPECT_NEAR(movement->x, 52.0, 1e-4);

    // Two notches take 0.2 off 2.1, so a notch is worth 0.1. Ten the other way would give 2.9,
    // which is cut to 2.75.
    Play("1 wheel 0 2\n");
    EXPECT_NEAR(camera->orthographicSize, 1.9f, 1e-5f);
    Play("1 wheel 0 -10\n");
    EXPECT_NEAR(camera->orthographicSize, 2.75f, 1e-5f) << "clamped like a pinch";

    // Panning is taught: the step completes when the button is let go, not while it pans.
    rt.ActiveScene()
        .CreateNode("Tutorial")
        ->AddComponent<TutorialManager>()
        ->SetCurrentTutorialStep(TutorialStep::MoveCam);
    int panDone = 0;
    const int panToken = CameraMovement::CompleteMoveCamTutorial.Subscribe([&] { ++panDone; });
    const engine::Vec3 local = camera->node().LocalPosition();
    // The button stays down at the end, so the pan is still going on when the count is read.
    Play("1 mouse-down middle 270 300\n2 mouse-move 300 300\n3 mouse-move 330 300\n4 mouse-move 360 300\n");
    EXPECT_LT(camera->node().LocalPosition().x, local.x) << "dragging right moves the view's content right";
    EXPECT_EQ(panDone, 0);
    Play("1 mouse-up middle\n");
    Run(2);
    EXPECT_EQ(panDone, 1);
    CameraMovement::CompleteMoveCamTutorial.Unsubscribe(panToken);
}

}  // namespace
