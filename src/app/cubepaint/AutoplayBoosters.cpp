/*
 * Uses bombs and magnifiers as a small state machine that moves on once per autoplay decision.
 * BeforeStroke and FindHidden tap a button, note the booster count and set stage_; Settle, called
 * at the next decision, compares the count and the scene with what was noted, and may plan the
 * next press. It writes its input straight into the queue of autoplay_. A true result means that
 * input was queued, and the caller has to let it play out before deciding again. Settle has to
 * come first at each decision, since the other two assume the last use has been judged.
 */
#include "AutoplayBoosters.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Autoplay.h"
#include "camera/CameraMovement.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"
#include "palette/BombManager.h"
#include "palette/MagnifierManager.h"

namespace Kelvane {

namespace {

// Two releases over the scene closer than this would be a double tap.
constexpr double kReleaseGap = 0.3;

// Gives 0 when the cube is in no block, and skips handles whose cube is gone. The cube passed in
// must have a CubeController.
int UnpaintedInBlock(const engine::Node& cube) {
    const engine::Node* block = cube.GetComponent<CubeController>()->currentBlockObject.Get();
    const auto* cubes = block != nullptr ? block->GetComponent<BlockOfCube>() : nullptr;
    if (cubes == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(cubes->cubeInBlock.begin(), cubes->cubeInBlock.end(),
                                          [](const engine::Handle<engine::Node>& c) {
                                              return c && !c->GetComponent<CubeController>()->hasColored;
                                          }));
}

// Without a manager the count is 0, which keeps PlanBomb from starting; Magnifiers does the same
// for FindHidden.
int Bombs() {
    return BombManager::Instance != nullptr ? BombManager::Instance->Bombs() : 0;
}

int Magnifiers() {
    return MagnifierManager::Instance != nullptr ? MagnifierManager::Instance->Magnifiers() : 0;
}

}  // namespace

// A missing player, screen or button gives (-1, -1), a point outside the screen. The tap then hits
// no button, and Settle reports that nothing happened.
engine::Vec2 AutoplayBoosters::ButtonCentre(const char* name) const {
    const PlayerController* player = GameManager::Player();
    engine::Node* ui = player != nullptr ? player->gameplayUI.Get() : nullptr;
    engine::Node* button = ui != nullptr ? ui->Find(name) : nullptr;
    const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
    return rect != nullptr ? rect->PixelRect().Center() : engine::Vec2{-1.0f};
}

bool AutoplayBoosters::BeforeStroke(ColorController& group) {
    // The group is remembered just to notice a change of colour; the pointer is compared and not
    // followed.
    if (&group != lastGroup_) {
        lastGroup_ = &group;
        strokesInColour_ = 0;
    }
    // After a stroke by hand, so the picture shows both; one look from the start view per
    // colour.
    if (++strokesInColour_ != 2 || bombsUsed_ > 0 || bombTried_) {
        // The counter reads 1 at the first stroke and 2 at the second, where a bomb is tried. When
        // that stroke is asked for again after the bomb it reads 3, so one colour gets one try.
        return false;
    }
    return PlanBomb(group);
}

bool AutoplayBoosters::PlanBomb(ColorController& group) {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr || Bombs() < 1) {
        return false;
    }
    // From the start view, so the pictures show the whole model.
    if (CameraMovement* orbit = camera->GetNode()->GetComponent<CameraMovement>()) {
        // Has to come before TouchableCubes, which works from the camera as it stands, and the
        // press point found there is used later from this same view.
        orbit->ResetTransform();
    }
    // The touchable cube whose block would paint the most.
    const autoplay::Target* best = nullptr;
    int most = 1;
    // `most` starts at 1 and must be beaten, so a block with a single unpainted cube is not worth
    // a bomb. Counts of 1, 4, 4 and 3 choose the first block of 4.
    const std::vector<autoplay::Target> targets = autoplay::TouchableCubes(*camera, group, {});
    for (const autoplay::Target& t : targets) {
        if (const int unpainted = t.cube ? UnpaintedInBlock(*t.cube) : 0; unpainted > most) {
            most = unpainted;
            best = &t;
        }
    }
    // Neither bombTried_ nor bombsUsed_ is set here, so the next colour may still try.
    if (best == nullptr) {
        return false;
    }
    // Cube, point and count are kept for Settle, which makes the press and judges it at later
    // decisions.
    target_ = best->cube;
    targetPoint_ = best->point;
    countBefore_ = Bombs();
    stage_ = Stage::Arming;
    autoplay_.Tap(ButtonCentre("BombButton"), 1);
    engine::Log::Info(engine::Format("Autoplay: arming a bomb for a block of {0} unpainted cubes", most));
    return true;
}

bool AutoplayBoosters::FindHidden(ColorController& group) {
    const PlayerController* player = GameManager::Player();
    engine::Node* first = group.CubeLeft();
    // cubeFound still names the cube of the last magnifier use. If CubeLeft gives that cube again,
    // another magnifier would be spent on the same answer.
    if (stage_ != Stage::Idle || magnifiersUsed_ >= kMaxMagnifiers || Magnifiers() < 1 || player == nullptr ||
        first == nullptr || first == player->cubeFound.Get()) {
        return false;
    }
    countBefore_ = Magnifiers();
    stage_ = Stage::Finding;
    autoplay_.Tap(ButtonCentre("MagnifierButton"), 2);
    return true;
}

void AutoplayBoosters::Press(engine::Vec2 point) {
    autoplay_.steps_.push_back({Autoplay::Action::Down, point});
    autoplay_.Wait(1);
    // The release must not make a double tap with the one before it.
    const double frame =
        engine::Time::DeltaTime() > 0.0f ? static_cast<double>(engine::Time::DeltaTime()) : 1.0 / 30.0;
    // The time the release would come with no extra wait: one frame for the press and one for the
    // wait after it.
    const double releaseAt = autoplay_.now_ + 2.0 * frame;
    if (releaseAt - autoplay_.lastRelease_ < kReleaseGap) {
        // The extra frames go between press and release, so the finger is held longer. At 30
        // frames a second with the last release 0.05 s ago, the gap would be 0.117 s; the missing
        // 0.183 s is 5.5 frames, rounded up to 6, plus 1 makes 7.
        autoplay_.Wait(
            static_cast<int>(std::ceil((kReleaseGap - (releaseAt - autoplay_.lastRelease_)) / frame)) + 1);
    }
    autoplay_.steps_.push_back({Autoplay::Action::Up, point});
    autoplay_.Wait(2);
}

bool AutoplayBoosters::Settle() {
    // Each case that judges a result moves stage_ on before it returns, so no result is judged
    // twice.
    switch (stage_) {
        case Stage::Idle:
            return false;
        case Stage::Arming:
            if (!PlayerController::activeBlock || !target_) {
                engine::Log::Warning("Autoplay: the bomb button armed no bomb");
                bombTried_ = true;
                stage_ = Stage::Idle;
                return false;
            }
            // The picture is asked for before the press, while the bomb is still armed.
            autoplay_.Shoot("boosters.png");
            autoplay_.Wait(1);
            stage_ = Stage::Dropping;
            Press(targetPoint_);
            return true;
        case Stage::Dropping:
            stage_ = Stage::Idle;
            // Set whether the drop worked or not: one drop is made per run.
            bombTried_ = true;
            // All three must hold: the count fell by exactly one, say from 3 to 2, the cube still
            // exists, and it is now painted. The count alone would not show that the bomb landed
            // on this block.
            if (Bombs() != countBefore_ - 1 || !target_ ||
                !target_->GetComponent<CubeController>()->hasColored) {
                engine::Log::Warning("Autoplay: the bomb was not dropped");
                // A bomb still armed here is switched off, so that the strokes by hand do not go
                // on with it armed.
                if (PlayerController::activeBlock) {
                    autoplay_.Tap(ButtonCentre("BombButton"), 1);  // disarms
                    return true;
                }
                return false;
            }
            ++bombsUsed_;
            engine::Log::Info(engine::Format("Autoplay: a bomb painted the block of cube {0} of colour {1}",
                                             target_->GetSiblingIndex(),
                                             target_->GetComponent<CubeController>()->colorIndex + 1));
            autoplay_.Shoot("bomb.png");
            autoplay_.Wait(1);
            return true;
        case Stage::Finding:
            // Goes back to Idle before the call, because SettleMagnifier may set Showing, which
            // must not be overwritten.
            stage_ = Stage::Idle;
            return SettleMagnifier();
        case Stage::Showing:
            stage_ = Stage::Idle;
            autoplay_.Shoot("magnifier.png");
            autoplay_.Wait(1);
            return true;
    }
    return false;
}

bool AutoplayBoosters::SettleMagnifier() {
    const PlayerController* player = GameManager::Player();
    engine::Node* cube = player != nullptr ? player->cubeFound.Get() : nullptr;
    // On this way out magnifiersUsed_ is not raised, so a tap without effect does not count
    // against kMaxMagnifiers.
    if (Magnifiers() != countBefore_ - 1 || cube == nullptr) {
        engine::Log::Warning("Autoplay: the magnifier found no cube");
        return false;
    }
    ++magnifiersUsed_;
    // visibleFace serves as the direction from the cube's centre to that side. With a unit
    // direction and a scale of 2, the point lies 0.9 from the centre.
    const auto* controller = cube->GetComponent<CubeController>();
    // Just inside the side the cube shows.
    const engine::Vec3 world = cube->Position() + controller->visibleFace * (0.45f * cube->LossyScale().y);
    const engine::Camera* camera = engine::Camera::Main();
    const bool seen = camera != nullptr && autoplay::SeenAt(*camera, *cube, world).has_value();
    engine::Log::Info(engine::Format("Autoplay: the magnifier turned the camera to cube {0} of colour {1}{2}",
                                     cube->GetSiblingIndex(), controller->colorIndex + 1,
                                     seen ? "" : ", which that view does not show"));
    // Pinned only when the view shows the point, since the next stroke would otherwise start on a
    // cube that a touch cannot reach.
    if (seen) {
        autoplay_.pinned_ = {engine::Handle<engine::Node>(cube), world};
    }
    // The first find gets a picture and so takes another decision. Later finds return false, and
    // the stroke can go on at once.
    if (magnifiersUsed_ == 1) {
        // A third of a pulse later, when the marker's wave has left its ring.
        stage_ = Stage::Showing;
        autoplay_.Wait(10);
        return true;
    }
    return false;
}

std::string AutoplayBoosters::Summary() const {
    std::ostringstream out;
    out << "  bombs used: " << bombsUsed_ << "\n"
        << "  magnifiers used: " << magnifiersUsed_ << "\n";
    return out.str();
}

}  // namespace Kelvane
