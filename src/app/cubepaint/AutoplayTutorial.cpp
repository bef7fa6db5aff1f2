#include "AutoplayTutorial.h"

#include <cmath>
#include <sstream>

#include "CubeViews.h"
#include "camera/CameraMovement.h"
#include "engine/core/Format.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/GameManager.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"
#include "tutorial/TutorialManager.h"

namespace Kelvane {

namespace {

// Frames for the tutorial to take a finished gesture (its end is seen a frame or two later).
constexpr int kStepFrames = 30;
constexpr int kGestureFrames = 10;
// How far the second finger of a pinch goes out, in pixels: enough to cross into the near
// view (100 pixels of spread change the view's size by 1).
constexpr float kSpread = 80.0f;
constexpr float kDrag = 120.0f;

const char* StepName(TutorialStep step) {
    switch (step) {
        case TutorialStep::Zoom:
            return "Zoom";
        case TutorialStep::MoveCam:
            return "MoveCam";
        case TutorialStep::Paint:
            return "Paint";
        case TutorialStep::Rotate:
            return "Rotate";
        case TutorialStep::Waiting:
            return "Waiting";
        case TutorialStep::Done:
            break;
    }
    return "Done";
}

bool Shown(const engine::Handle<engine::Node>& node) {
    return node.Get() != nullptr && node->ActiveInHierarchy();
}

TutorialManager& Tutorial() {
    return *TutorialManager::Instance();
}

engine::Vec2 Centre() {
    return {static_cast<float>(engine::Screen::Width()) * 0.5f,
            static_cast<float>(engine::Screen::Height()) * 0.5f};
}

// A unit step from `p` towards the middle of the screen, so fingers moving along it stay on it.
engine::Vec2 Inwards(engine::Vec2 p) {
    const engine::Vec2 d = Centre() - p;
    const float length = glm::length(d);
    return length > 1.0f ? d / length : engine::Vec2{1.0f, 0.0f};
}

}  // namespace

AutoplayTutorial::AutoplayTutorial(std::function<void(const std::string&)> shoot)
    : shoot_(std::move(shoot)) {}

bool AutoplayTutorial::Play() {
    if (played_) {
        return Running();
    }
    played_ = true;
    if (TutorialManager::Instance() == nullptr) {
        return false;
    }
    script_.WaitUntil(
        [] {
            return Shown(Tutorial().notificationPopup) ||
                   Tutorial().CurrentTutorialStep() == TutorialStep::Done;
        },
        kStepFrames, "the tutorial neither greeted the player nor let the model be played");
    script_.Then([this](AutoplayScript& s) {
        if (!Shown(Tutorial().startTutorialBtn)) {
            return;  // finished on an earlier run
        }
        shown_ = true;
        s.Tap(autoplay::CentreOf(*Tutorial().startTutorialBtn));
        s.Wait(2);
        s.Then([this](AutoplayScript&) { PlanStep(); });
    });
    return Running();
}

void AutoplayTutorial::PlanStep() {
    TutorialManager& tutorial = Tutorial();
    if (Shown(tutorial.finishTutorialBtn)) {
        script_.Tap(autoplay::CentreOf(*tutorial.finishTutorialBtn));
        script_.Wait(2);
        script_.Check([this] {
            if (Shown(Tutorial().container) || Tutorial().CurrentTutorialStep() != TutorialStep::Done) {
                return std::string("the finish button did not end the tutorial");
            }
            completed_.emplace_back("done");
            // The rest of the run starts from the start view, as a model does when it opens.
            if (engine::Camera* camera = engine::Camera::Main()) {
                if (auto* orbit = camera->GetNode()->GetComponent<CameraMovement>()) {
                    orbit->ResetTransform();
                }
            }
            return std::string();
        });
        return;
    }
    const TutorialStep step = tutorial.CurrentTutorialStep();
    const int index = tutorial.currentStepIndex;
    if (step == TutorialStep::Done || step == TutorialStep::Waiting) {
        if (step == TutorialStep::Done || !Shown(tutorial.container)) {
            script_.Fail("the tutorial stopped before its finish popup");
            return;
        }
        // A pause entry, or a step that is about to start.
        script_.WaitUntil(
            [index] { return Tutorial().currentStepIndex != index || Shown(Tutorial().finishTutorialBtn); },
            static_cast<int>(std::ceil(tutorial.timeWaiting * 30.0f)) + kStepFrames,
            "a pause of the tutorial never ended");
        script_.Then([this](AutoplayScript&) { PlanStep(); });
        return;
    }
    if (!shot_) {
        // The clip has run a while: the demonstration's fingers are on their way.
        shot_ = true;
        script_.Wait(20);
        script_.Check([this] {
            shoot_("tutorial.png");
            return std::string();
        });
        script_.Wait(2);
    }
    PlanGesture(step);
    script_.WaitUntil(
        [index] { return Tutorial().currentStepIndex > index || Shown(Tutorial().finishTutorialBtn); },
        kStepFrames,
        engine::Format("the gesture for the tutorial's {0} step did not complete it", StepName(step)));
    script_.Check([this, step] {
        completed_.emplace_back(StepName(step));
        return std::string();
    });
    script_.Wait(3);
    script_.Then([this](AutoplayScript&) { PlanStep(); });
}

void AutoplayTutorial::PlanGesture(TutorialStep step) {
    const engine::Vec2 p = autoplay::EmptyPoint();
    const engine::Vec2 in = Inwards(p);
    switch (step) {
        case TutorialStep::Zoom:
            // The first finger stays where it went down; the second spreads away from it.
            script_.Pinch(p, engine::Vec2{0.0f}, p + in * 60.0f, in * kSpread, kGestureFrames);
            break;
        case TutorialStep::MoveCam:
            script_.Drag({p, p + engine::Vec2{0.0f, in.y >= 0.0f ? 160.0f : -160.0f}},
                         engine::Vec2{in.x >= 0.0f ? kDrag : -kDrag, 0.0f}, kGestureFrames);
            break;
        case TutorialStep::Rotate:
            script_.Drag({p}, engine::Vec2{in.x >= 0.0f ? kDrag : -kDrag, 0.0f}, kGestureFrames);
            break;
        case TutorialStep::Paint:
            PlanPaint();
            break;
        default:
            break;
    }
}

// The press goes on the cube the tutorial turned the camera to, or another touchable cube of
// the selected colour; it rests until the hold test makes it paint, then lifts.
void AutoplayTutorial::PlanPaint() {
    const PlayerController* player = GameManager::Player();
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Node* groupNode = player != nullptr ? player->currentColorObject.Get() : nullptr;
    const auto* group = groupNode != nullptr ? groupNode->GetComponent<ColorController>() : nullptr;
    if (group == nullptr || camera == nullptr) {
        script_.Fail("the tutorial's paint step has no selected colour to paint");
        return;
    }
    std::optional<engine::Vec2> point;
    if (engine::Node* found = player->cubeFound.Get();
        found != nullptr && !found->GetComponent<CubeController>()->hasColored) {
        point = autoplay::TouchPoint(*camera, *found);
    }
    if (!point) {
        const std::vector<autoplay::Target> targets = autoplay::TouchableCubes(*camera, *group, {});
        if (!targets.empty()) {
            point = targets.front().point;
        }
    }
    if (!point) {
        script_.Fail("the tutorial's paint step shows no cube of the selected colour to touch");
        return;
    }
    const engine::Vec2 at = *point;
    script_.Do([at](engine::TouchTracker& t) { t.Down(0, at); });
    script_.WaitUntil([] { return !PlayerController::canMove; }, kStepFrames,
                      "the press on a cube in the tutorial's paint step never turned into painting");
    script_.Wait(2);
    script_.Do([at](engine::TouchTracker& t) { t.Up(0, at); });
}

std::string AutoplayTutorial::Summary() const {
    if (!played_) {
        return {};
    }
    std::ostringstream out;
    out << "  tutorial: ";
    if (!shown_) {
        out << "not shown (finished on an earlier run)";
    }
    for (std::size_t i = 0; i < completed_.size(); ++i) {
        out << (i > 0 ? ", " : "") << completed_[i];
    }
    out << "\n";
    return out.str();
}

}  // namespace Kelvane
