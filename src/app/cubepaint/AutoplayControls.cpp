/*
 * Tries the mouse wheel, back key, pan, double tap, orbit and colour picker, and compares what
 * each did with the value computed for it. Play plans a round once as a queue of steps, and Poll
 * takes one step off per frame: either an input, which writes to the frame or to touches_, or a
 * check, which reads the scene. Checks measure a start value into a member before the input and
 * compare after it, with a few idle frames between so that the game can react. The first check
 * that fails empties the queue and stops both rounds. Points on screen are mostly worked out while
 * planning, and scene values when the step runs.
 */
#include "AutoplayControls.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "CatalogueCells.h"
#include "camera/CameraMovement.h"
#include "engine/core/Format.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "painting/ColorController.h"
#include "painting/PlayerController.h"
#include "palette/ColorButtonController.h"

namespace Kelvane {

namespace {

constexpr int kFinger = 0;
// Notches for one turn of the wheel; PlanCatalogue uses the negative value to go on down the list.
constexpr float kWheelNotches = 3.0f;
const engine::Vec2 kPanDrag{80.0f, -30.0f};
constexpr int kOrbitFrames = 30;
// 30 frames of 2 pixels make a drag of 60 pixels. The messages of PlanSlowOrbit spell out the 2,
// so they have to change with it.
constexpr float kOrbitPixelsPerFrame = 2.0f;
// Frames after the round's last tap, so that the autoplay's next one is no double tap.
constexpr int kTapGapFrames = 12;

// A node without a rectangle gives (-1, -1), a point outside the screen.
engine::Vec2 Centre(const engine::Node& node) {
    const auto* rect = node.GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->PixelRect().Center() : engine::Vec2{-1.0f};
}

bool Shown(const engine::Handle<engine::Node>& node) {
    return node.Get() != nullptr && node->ActiveInHierarchy();
}

// Null as long as there is no player. PlanCatalogue tests it once, and its later steps dereference
// it.
UIManager* Flow() {
    const PlayerController* player = GameManager::Player();
    const engine::Node* node = player != nullptr ? player->UIManager.Get() : nullptr;
    return node != nullptr ? node->GetComponent<UIManager>() : nullptr;
}

CameraMovement* Orbit() {
    engine::Camera* camera = engine::Camera::Main();
    return camera != nullptr ? camera->GetNode()->GetComponent<CameraMovement>() : nullptr;
}

// A point of the view where a press moves the camera: no interface over it, no collider
// under it.
engine::Vec2 EmptyPoint() {
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    const engine::Camera* camera = engine::Camera::Main();
    // Tries rows from 0.3 of the height on, each from left to right. On a view of 1000 by 2000 the
    // first point is (100, 600), the next (200, 600). Without a camera just the interface is
    // tested.
    for (float y = 0.3f; y < 0.9f; y += 0.05f) {
        for (float x = 0.1f; x < 0.95f; x += 0.1f) {
            const engine::Vec2 p{w * x, h * y};
            engine::RaycastHit hit;
            if (!engine::EventSystem::IsPointerOverUI(p) &&
                (camera == nullptr ||
                 !engine::Physics::Raycast(camera->ScreenPointToRay({p, 0.0f}), hit, 100.0f))) {
                return p;
            }
        }
    }
    // Used when no point of the grid is free; this one has not been tested.
    return {w * 0.5f, h * 0.8f};
}

// The place of the model's root in pixels, read before and after the pan. Without a model or
// camera both readings are zero, and the pan's check then fails because nothing moved.
engine::Vec2 ModelOnScreen() {
    const engine::Node* root = PlayerController::currentModel.Get();
    const engine::Camera* camera = engine::Camera::Main();
    if (root == nullptr || camera == nullptr) {
        return engine::Vec2{0.0f};
    }
    const engine::Vec3 p = camera->WorldToScreenPoint(root->Position());
    return {p.x, p.y};
}

engine::ScrollList* ModelList() {
    engine::Node* list = autoplay::ShownModelList();
    return list != nullptr ? list->GetComponent<engine::ScrollList>() : nullptr;
}

ColorController* SelectedGroup() {
    const PlayerController* player = GameManager::Player();
    const engine::Node* group = player != nullptr ? player->currentColorObject.Get() : nullptr;
    return group != nullptr ? group->GetComponent<ColorController>() : nullptr;
}

// The picker's entries: the default button first, the near-white grey last.
engine::Node* PickerEntries() {
    // Null when there is no player, picker or content node, which PlanPicker reports as a failure.
    const PlayerController* player = GameManager::Player();
    engine::Node* picker = player != nullptr ? player->colorScrollView.Get() : nullptr;
    return picker != nullptr ? picker->Find("Viewport/Content") : nullptr;
}

const ColorButtonController* SelectedButton() {
    const PlayerController* player = GameManager::Player();
    engine::Node* palette = player != nullptr ? player->colorNumberScrollView.Get() : nullptr;
    auto* list = palette != nullptr ? palette->GetComponent<engine::ScrollList>() : nullptr;
    // A list can only have come from a player, so `player` is not null in this branch. No cell for
    // the selected colour gives null, which the picker's check treats as a failure.
    engine::Node* cell = list != nullptr ? list->CellAt(player->currentColorIndex) : nullptr;
    return cell != nullptr ? cell->GetComponent<ColorButtonController>() : nullptr;
}

std::string Text(engine::Vec2 v) {
    return engine::Format("({0}, {1})", std::lround(v.x), std::lround(v.y));
}

}  // namespace

AutoplayControls::AutoplayControls(std::function<void(const std::string&)> shoot)
    : shoot_(std::move(shoot)) {}

bool AutoplayControls::Play(Round round) {
    // A reference to the flag of this round, so setting it below marks the right one. After a
    // failure the other round is not planned either.
    bool& played = round == Round::Catalogue ? playedCatalogue_ : playedPlaying_;
    if (!played && failure_.empty()) {
        played = true;
        if (round == Round::Catalogue) {
            PlanCatalogue();
        } else {
            PlanPlaying();
        }
    }
    return Running();
}

void AutoplayControls::Poll(engine::InputFrame& frame) {
    // BeginFrame and Write enclose the step on each frame, with or without one queued, so that
    // touches keep being reported between steps.
    touches_.BeginFrame();
    if (!steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.check) {
            // An empty string means the check passed. A check takes up a frame of its own, in
            // which no new input is made.
            if (std::string wrong = step.check(); !wrong.empty()) {
                failure_ = std::move(wrong);
                // The remaining steps would build on a state that was not reached. Touches and
                // mouse buttons are let go too, so that none stays held after the round stops.
                steps_.clear();
                touches_.CancelAll();
                frame.mouseHeld = {};
            }
        }
        // Steps from Wait have neither function set, so they pass through here as a frame without
        // new input.
        if (step.input && failure_.empty()) {
            step.input(frame);
        }
    }
    touches_.Write(frame.touches);
}

std::string AutoplayControls::Summary() const {
    std::ostringstream out;
    for (const std::string& line : done_) {
        out << "  controls: " << line << "\n";
    }
    return out.str();
}

// --- steps ---

void AutoplayControls::Input(std::function<void(engine::InputFrame&)> input) {
    steps_.push_back({std::move(input), {}});
}

void AutoplayControls::Check(std::function<std::string()> check) {
    steps_.push_back({{}, std::move(check)});
}

void AutoplayControls::Wait(int frames) {
    for (int i = 0; i < frames; ++i) {
        Input({});
    }
}

// Press and release go into two separate frames, so the game sees the finger down for one frame
// before it lifts.
void AutoplayControls::Tap(engine::Vec2 point) {
    Input([this, point](engine::InputFrame&) { touches_.Down(kFinger, point); });
    Input([this, point](engine::InputFrame&) { touches_.Up(kFinger, point); });
}

// Sets the state of one button and leaves the others as they are. A drag is a row of these with
// `held` true, and one with `held` false ends it.
void AutoplayControls::MouseAt(engine::Vec2 point, int button, bool held) {
    Input([point, button, held](engine::InputFrame& frame) {
        frame.mousePresent = true;
        frame.mousePosition = point;
        frame.mouseHeld[static_cast<std::size_t>(button)] = held;
    });
}

void AutoplayControls::Wheel(engine::Vec2 point, float notches) {
    Input([point, notches](engine::InputFrame& frame) {
        frame.mousePresent = true;
        frame.mousePosition = point;
        frame.scroll = {0.0f, notches};
    });
}

void AutoplayControls::BackKey() {
    Input([](engine::InputFrame& frame) { frame.backPressed = true; });
}

// --- the catalogue ---

void AutoplayControls::PlanCatalogue() {
    engine::ScrollList* list = ModelList();
    UIManager* flow = Flow();
    engine::Node* gear =
        flow != nullptr && flow->selectionUi ? flow->selectionUi->Find("SettingsButton") : nullptr;
    // Fails at once and queues nothing. The steps below use the list and the settings without
    // testing them again.
    if (list == nullptr || gear == nullptr) {
        failure_ = "the catalogue has no model list or no settings button to try the controls on";
        return;
    }
    const engine::Vec2 overList = Centre(list->node());
    // The position is read when the step runs, not while planning, so it is the one from which the
    // wheel starts.
    Check([this] {
        listStart_ = ModelList()->ScrollPosition();
        return std::string();
    });
    // Towards the user: on down the list; then back.
    Wheel(overList, -kWheelNotches);
    Wait(2);
    Check([this] {
        engine::ScrollList& models = *ModelList();
        // The list stops at its end. From 0 with a wheel step of 40 and a maximum of 100, three
        // notches ask for 120 and the expected value is 100.
        const float expected = std::min(listStart_ + kWheelNotches * models.wheelStep, models.MaxScroll());
        // The second condition refuses a list with no room to scroll, where standing still would
        // otherwise match the expected value.
        if (std::abs(models.ScrollPosition() - expected) > 0.5f || expected <= listStart_) {
            return engine::Format("three notches of the wheel left the model list at {0}, not {1}",
                                  models.ScrollPosition(), expected);
        }
        done_.push_back(engine::Format("three notches of the wheel scroll the model list {0} units",
                                       std::lround(expected - listStart_)));
        return std::string();
    });
    Wheel(overList, kWheelNotches);
    Wait(2);
    Check([this] {
        if (std::abs(ModelList()->ScrollPosition() - listStart_) > 0.5f) {
            return std::string("turning the wheel back did not bring the model list back");
        }
        // Extends the line that the check before has added. That check must have passed for this
        // one to run, so done_ is not empty.
        done_.back() += ", and back";
        return std::string();
    });
    Tap(Centre(*gear));
    Wait(3);
    Check([] { return Shown(Flow()->settingsUI) ? std::string() : "the gear did not open the settings"; });
    BackKey();
    Wait(2);
    Check([this] {
        UIManager& ui = *Flow();
        const engine::Runtime* runtime = engine::Runtime::Current();
        // Three things are asked of the back key: the settings are gone, the catalogue is still
        // there, and no quit was requested, as might happen if the key went past the panel.
        if (Shown(ui.settingsUI) || !Shown(ui.selectionUi) || runtime == nullptr ||
            runtime->QuitRequested()) {
            return std::string("the back key did not just close the settings panel over the catalogue");
        }
        done_.push_back("the back key closes the settings panel and the game goes on");
        return std::string();
    });
}

// --- playing ---

void AutoplayControls::PlanPlaying() {
    // The pan has to come first, because the double tap after it is also checked for bringing the
    // panned model back.
    PlanPan();
    const GameManager* manager = GameManager::Instance;
    // The first double tap should zoom to half a unit below sizeShowNumberFace, so 8 would give
    // 7.5. The second should return to the original size.
    PlanDoubleTap(manager->sizeShowNumberFace - 0.5f);
    // Without this gap the first tap of the next pair could join the last tap of this one as a
    // double tap.
    Wait(kTapGapFrames);
    PlanDoubleTap(manager->orignalOrthographicSize);
    Wait(kTapGapFrames);
    PlanSlowOrbit();
    PlanPicker();
    Wait(kTapGapFrames);
}

void AutoplayControls::PlanPan() {
    const engine::Vec2 from = EmptyPoint();
    Check([this] {
        modelOnScreen_ = ModelOnScreen();
        return std::string();
    });
    // The middle button goes down, the pointer moves in two halves of (40, -15), and the release
    // comes at the end point, so that letting go adds no movement.
    MouseAt(from, 2, true);
    MouseAt(from + kPanDrag * 0.5f, 2, true);
    MouseAt(from + kPanDrag, 2, true);
    MouseAt(from + kPanDrag, 2, false);
    Wait(2);
    Check([this] {
        const engine::Vec2 moved = ModelOnScreen() - modelOnScreen_;
        // Up to one pixel of difference is allowed. A model at (300, 500) has to end at about
        // (380, 470).
        if (glm::distance(moved, kPanDrag) > 1.0f) {
            return "a middle-button drag of " + Text(kPanDrag) + " pixels moved the model " + Text(moved);
        }
        done_.push_back("a middle-button drag of " + Text(kPanDrag) + " pixels moves the model as far");
        return std::string();
    });
}

void AutoplayControls::PlanDoubleTap(float expectedSize) {
    const engine::Vec2 point = EmptyPoint();
    Tap(point);
    // Three idle frames keep the two taps apart as separate touches, yet close enough to count as
    // a double tap.
    Wait(3);
    Tap(point);
    Wait(2);
    Check([this, expectedSize] {
        const engine::Camera* camera = engine::Camera::Main();
        if (std::abs(camera->orthographicSize - expectedSize) > 1e-4f) {
            return engine::Format("a double tap left the view at size {0}, not {1}", camera->orthographicSize,
                                  expectedSize);
        }
        // A local position of zero means that no pan is left. The second double tap is held to
        // this as well.
        if (glm::length(camera->GetNode()->LocalPosition()) > 1e-4f) {
            return std::string("a double tap did not bring the panned model back");
        }
        // rfind with position 0 tests whether the last line begins with these words, so the second
        // double tap does not add the line again.
        if (done_.empty() || done_.back().rfind("a double tap", 0) != 0) {
            done_.push_back("a double tap undoes the pan as it zooms");
        }
        return std::string();
    });
}

void AutoplayControls::PlanSlowOrbit() {
    const engine::Vec2 from = EmptyPoint();
    Check([this] {
        yaw_ = Orbit()->x;
        return std::string();
    });
    Input([this, from](engine::InputFrame&) { touches_.Down(kFinger, from); });
    // Each step gives the whole way from the start and not a difference: 2 pixels at i = 1, 60 at
    // i = 30.
    for (int i = 1; i <= kOrbitFrames; ++i) {
        const engine::Vec2 to = from + engine::Vec2{kOrbitPixelsPerFrame * static_cast<float>(i), 0.0f};
        Input([this, to](engine::InputFrame&) { touches_.Move(kFinger, to); });
    }
    const engine::Vec2 end = from + engine::Vec2{kOrbitPixelsPerFrame * kOrbitFrames, 0.0f};
    Input([this, end](engine::InputFrame&) { touches_.Up(kFinger, end); });
    Wait(2);
    Check([this] {
        CameraMovement& orbit = *Orbit();
        // Has to be read before the camera is put back below, or the turn would be lost.
        const double turned = orbit.x - yaw_;
        // Pixels times speed times frame time. 60 pixels at a speed of 10 and frames of 1/30 s
        // give 20 degrees. It uses the length of the current frame for the whole drag.
        const auto expected =
            static_cast<double>(kOrbitPixelsPerFrame * kOrbitFrames * GameManager::Instance->rotateXSpeed *
                                engine::Time::DeltaTime());
        // The rest of the autoplay starts from the start view again.
        orbit.SetCameraToFacing(static_cast<int>(orbit.originalRotateCam.y),
                                static_cast<int>(orbit.originalRotateCam.x));
        // A quarter either way is allowed, as frames differ in length: with 20 degrees expected,
        // 15 to 25 pass. A turn the wrong way fails too.
        if (std::abs(turned - expected) > expected * 0.25) {
            return engine::Format("a slow drag of 2 pixels a frame turned the yaw {0} degrees, not {1}",
                                  turned, expected);
        }
        done_.push_back(
            engine::Format("a slow drag of 2 pixels a frame orbits ({0} degrees)", std::lround(turned)));
        return std::string();
    });
}

void AutoplayControls::PlanPicker() {
    const PlayerController* player = GameManager::Player();
    engine::Node* opener =
        player->gameplayUI.Get() != nullptr ? player->gameplayUI->Find("ColorPickerButton") : nullptr;
    engine::Node* entries = PickerEntries();
    // Two entries are the least that works, because the first and the last are pressed as
    // different colours.
    if (opener == nullptr || entries == nullptr || entries->ChildCount() < 2) {
        // Queued as a step instead of setting failure_ here, so the pan, double taps and orbit
        // before it are still tried.
        Check([] { return std::string("the painting screen has no colour picker to try"); });
        return;
    }
    Tap(Centre(*opener));
    Wait(3);
    Check([] {
        return Shown(GameManager::Player()->colorScrollView) ? std::string() : "the picker did not open";
    });
    // The node pointers are kept for later steps, so the entries must not be rebuilt before those
    // have run.
    engine::Node* nearWhite = entries->GetChild(entries->ChildCount() - 1);
    engine::Node* original = entries->GetChild(0);
    // The entries are laid out once the picker is shown.
    Input([this, nearWhite](engine::InputFrame&) { touches_.Down(kFinger, Centre(*nearWhite)); });
    Input([this, nearWhite](engine::InputFrame&) { touches_.Up(kFinger, Centre(*nearWhite)); });
    Wait(3);
    Check([this, nearWhite] {
        // Taken from the entry that was pressed, so the test holds for whatever colour the last
        // entry has.
        const engine::Color picked = nearWhite->GetComponent<engine::Image>()->color;
        const ColorController* group = SelectedGroup();
        const ColorButtonController* button = SelectedButton();
        if (group == nullptr || group->currentColor != picked) {
            return std::string("the picker's near white did not reach the selected colour");
        }
        if (GameManager::Player()->imgCube->color != picked) {
            return std::string("the remaining count's chip kept the old colour");
        }
        // The outline's own switch is read, not whether it can be seen on screen.
        if (button == nullptr || !button->highlightOutline->GetNode()->ActiveSelf()) {
            return std::string("the near-white selection ring has no outline");
        }
        // Taken after the tests and with the picker still open, so the picture shows the new
        // colour.
        shoot_("picker.png");
        return std::string();
    });
    Wait(2);
    Input([this, original](engine::InputFrame&) { touches_.Down(kFinger, Centre(*original)); });
    Input([this, original](engine::InputFrame&) { touches_.Up(kFinger, Centre(*original)); });
    Wait(3);
    Check([] {
        const ColorController* group = SelectedGroup();
        // Compared with the group's originalColor, so the default entry has to undo the choice
        // made above.
        if (group == nullptr || GameManager::Player()->imgCube->color != group->originalColor) {
            return std::string("the picker's default button did not give the chip its colour back");
        }
        return std::string();
    });
    BackKey();
    Wait(2);
    Check([this] {
        const PlayerController* p = GameManager::Player();
        // The picker must be gone while the painting screen is still there and playing; a back key
        // that also left the model would fail here.
        if (Shown(p->colorScrollView) || !PlayerController::isPlay || !Shown(p->gameplayUI)) {
            return std::string("the back key did not just close the colour picker");
        }
        done_.push_back(
            "the picker's near white reaches the chip and an outlined ring; the back key closes it");
        return std::string();
    });
}

}  // namespace Kelvane
