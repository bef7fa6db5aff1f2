/*
 * Plays the game through simulated touches: it opens a model, paints it, lets the rebuild play,
 * leaves, checks the save file and thumbnail, and opens the model again. Poll drives it, applying
 * at most one queued step per call; when the queue is empty, Decide looks at the game and queues
 * the next steps or changes phase_. A decision therefore sees what the earlier steps did. The
 * hooks from Attach write the pictures, end the program after Finish and turn an early end into a
 * failure. Results gather in report_, which Summary prints.
 */
#include "Autoplay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "CatalogueCells.h"
#include "camera/CameraMovement.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelCallBack.h"
#include "catalogue/TakeScreenShot.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Texture.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "game/GameManager.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"
#include "palette/ColorButtonController.h"
#include "persistence/DataController.h"
#include "persistence/JsonData.h"

namespace Kelvane {

namespace {

// Touch number of the first finger; the second finger of a pan takes the next number.
constexpr int kFinger = 0;
// Where the second finger of a pan is, from the first.
constexpr engine::Vec2 kSpread{0.0f, 160.0f};
// Frames a press rests before it counts as painting (the hold test asks for 0.1 s).
constexpr int kMaxHoldFrames = 20;
// Two releases closer than this would be a double tap.
constexpr double kReleaseGap = 0.3;
// Frames the finger may rest on a cube that does not take the paint before moving on.
constexpr int kMaxFramesOnTarget = 3;
// A stage that makes no progress for this many frames ends the run.
constexpr int kMaxAttempts = 40;
// Limit for waits on loading and on the rebuild. DecideWait compares it with the game's frame
// count, the other stages with attempts_.
constexpr std::int64_t kMaxWaitFrames = 3000;

// A node without a RectTransform gives a point at -1, off the screen.
engine::Vec2 Centre(const engine::Node& node) {
    const auto* rect = node.GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->PixelRect().Center() : engine::Vec2{-1.0f};
}

// The palette counts as still below this speed (its units per second).
constexpr float kSettledSpeed = 20.0f;

// A point of the view that no interface element covers, for the double tap.
engine::Vec2 OpenPoint() {
    // Tries five columns, from 0.1 to 0.9 of the width, in rows from half the height on, and takes
    // the first free point: on a 1000 by 2000 screen (100, 1000), then (300, 1000). If the
    // interface covers them all, the middle is returned although it is covered too.
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    for (float y = 0.5f; y < 0.95f; y += 0.05f) {
        for (float x = 0.1f; x < 0.95f; x += 0.2f) {
            const engine::Vec2 p{w * x, h * y};
            if (!engine::EventSystem::IsPointerOverUI(p)) {
                return p;
            }
        }
    }
    return {w * 0.5f, h * 0.5f};
}

// Null when there is no main camera or its node has no CameraMovement.
CameraMovement* Orbit() {
    engine::Camera* camera = engine::Camera::Main();
    return camera != nullptr ? camera->GetNode()->GetComponent<CameraMovement>() : nullptr;
}

}  // namespace

// A negative `pack` leaves the choice of model to the catalogue: DecideCatalogue then takes the
// one selected there. `window` may be null. The wall clock for the report starts here, not at
// Attach.
Autoplay::Autoplay(std::string screenshotDir, engine::InputSource* window, int pack, int model)
    : screenshotDir_(std::move(screenshotDir)),
      window_(window),
      pack_(pack),
      model_(model),
      started_(std::chrono::steady_clock::now()) {}

// The subscriptions and hooks capture `this`, so they have to go before the object does. Once the
// Quit hook has run, runtime_ is null and the hooks are left alone.
Autoplay::~Autoplay() {
    PlayerController::RebuildModel.Unsubscribe(rebuildToken_);
    PlayerController::CompleteRebuild.Unsubscribe(completeToken_);
    if (runtime_ != nullptr) {
        for (int hook : hooks_) {
            runtime_->RemoveHook(hook);
        }
    }
}

void Autoplay::Attach(engine::Runtime& runtime) {
    runtime_ = &runtime;
    if (!screenshotDir_.empty()) {
        // With an error_code a folder that cannot be made does not throw; it shows later, when
        // WriteScreenshot logs the picture it could not write.
        std::error_code error;
        std::filesystem::create_directories(screenshotDir_, error);
    }
    // DecideRebuild measures from this frame to find the moment for its picture.
    rebuildToken_ =
        PlayerController::RebuildModel.Subscribe([this] { rebuildStartFrame_ = engine::Time::FrameCount(); });
    completeToken_ = PlayerController::CompleteRebuild.Subscribe([this] { rebuildComplete_ = true; });
    // After the renderer's own hook, so the picture is this frame's.
    hooks_.push_back(runtime.AddHook(engine::FramePhase::Render, [this] { WriteScreenshot(); }));
    // Finish is reached in the middle of a frame. Quitting here instead lets that frame run on,
    // and clearing quit_ first makes the request once.
    hooks_.push_back(runtime.AddHook(engine::FramePhase::EndOfFrame, [this] {
        if (quit_ && runtime_ != nullptr) {
            quit_ = false;
            runtime_->Quit();
        }
    }));
    // The runtime may go before this object does; after quitting it runs nothing more.
    hooks_.push_back(runtime.AddHook(engine::FramePhase::Quit, [this] {
        // Sets the failure directly, as Fail might queue a finger release that no later Poll would
        // play. Finish raises quit_ once more, but with runtime_ null the end-of-frame hook takes
        // no notice.
        if (phase_ != Phase::Done && phase_ != Phase::Failed) {
            report_.failure =
                "the game ended before the model was finished (window closed or --frames reached)";
            phase_ = Phase::Failed;
            Finish();
        }
        runtime_ = nullptr;
    }));
}

// --- input ---

void Autoplay::Poll(engine::InputFrame& frame, std::int64_t frameIndex, double time) {
    // The window is polled into a frame of its own, so that real touches do not mix with the
    // simulated ones; just the request to close is passed on.
    if (window_ != nullptr) {
        engine::InputFrame windowFrame;
        window_->Poll(windowFrame, frameIndex, time);
        frame.quitRequested = frame.quitRequested || windowFrame.quitRequested;
    }
    now_ = time;
    touches_.BeginFrame();
    // While one of these helpers runs it fills the frame itself, and the step queue rests
    // untouched until it has ended.
    if (controls_.Running()) {
        controls_.Poll(frame);
        return;
    }
    if (tutorial_.Running() || ads_.Running()) {
        tutorial_.Running() ? tutorial_.Poll(frame) : ads_.Poll(frame);
        return;
    }
    // A finished or failed run decides nothing more, but steps still queued are played below:
    // after Fail that is the release of the finger.
    if (steps_.empty() && phase_ != Phase::Done && phase_ != Phase::Failed) {
        Decide();
    }
    // One step per frame, so the game sees a press, a move and a release in separate frames. The
    // step is copied because pop_front destroys the one in the queue.
    if (!steps_.empty()) {
        const Step step = steps_.front();
        steps_.pop_front();
        Apply(step);
    }
    // Written on frames without a step as well: a finger at rest, as during the hold that starts a
    // stroke, has to stay on the screen.
    touches_.Write(frame.touches);
    frame.mousePresent = false;
}

void Autoplay::Apply(const Step& step) {
    const engine::Vec2 second = step.point + kSpread;
    switch (step.action) {
        case Action::Down:
            touches_.Down(kFinger, step.point);
            if (step.twoFingers) {
                touches_.Down(kFinger + 1, second);
            }
            fingerDown_ = true;
            break;
        case Action::Move:
            touches_.Move(kFinger, step.point);
            if (step.twoFingers) {
                touches_.Move(kFinger + 1, second);
            }
            break;
        case Action::Up:
            touches_.Up(kFinger, step.point);
            if (step.twoFingers) {
                // Notes releases that could be the first half of a double tap. Two-finger releases
                // and those over the interface are left out, so a tap on the palette does not
                // delay the next stroke's end.
                touches_.Up(kFinger + 1, second);
            } else if (!engine::EventSystem::IsPointerOverUI(step.point)) {
                lastRelease_ = now_;
            }
            fingerDown_ = false;
            break;
        // Returns before finger_ is set: a Wait step carries an empty point, which would otherwise
        // replace the place where EndStroke and Fail lift the finger.
        case Action::Wait:
            return;
    }
    finger_ = step.point;
}

// Press and release fall on successive frames. Two taps with waitAfter 2 are released 4 frames
// apart, about 0.13 s at 30 frames a second, which is within kReleaseGap and so makes a double
// tap.
void Autoplay::Tap(engine::Vec2 point, int waitAfter) {
    steps_.push_back({Action::Down, point});
    steps_.push_back({Action::Up, point});
    Wait(waitAfter);
}

void Autoplay::Pan(engine::Vec2 from, engine::Vec2 to) {
    // The pan keeps the world point under the second finger there, wherever the drag went
    // in between. It starts with a detour of more than 20 pixels, so that the press is a
    // camera press even when it began on a paintable cube, and every frame moves both
    // fingers far enough to count as moving.
    const engine::Vec2 start = from - kSpread;
    // `from` and `to` are places of the second finger; the first is kSpread away from it, hence
    // the subtraction.
    const engine::Vec2 end = to - kSpread;
    // About 99 pixels long, so the first of the three moves out, some 33 pixels, already exceeds
    // the 20 needed.
    const engine::Vec2 detour{70.0f, 70.0f};
    constexpr int kOut = 3;
    constexpr int kBack = 10;
    steps_.push_back({Action::Down, start, true});
    for (int i = 1; i <= kOut; ++i) {
        steps_.push_back({Action::Move, start + detour * (static_cast<float>(i) / kOut), true});
    }
    // t runs from 0.1 to 1. At 1 the detour cancels out and the finger is exactly at `end`, so the
    // detour does not change how far the pan goes.
    for (int i = 1; i <= kBack; ++i) {
        const float t = static_cast<float>(i) / kBack;
        steps_.push_back({Action::Move, start + detour + (end - start - detour) * t, true});
    }
    steps_.push_back({Action::Up, end, true});
    Wait(2);
    ++report_.pans;
}

void Autoplay::Wait(int frames) {
    for (int i = 0; i < frames; ++i) {
        steps_.push_back({Action::Wait, {}});
    }
}

// --- the plan ---

void Autoplay::Decide() {
    // A true result puts the phase's own decision off to a later frame.
    if (boosters_.Settle()) {
        return;
    }
    switch (phase_) {
        case Phase::Catalogue:
            DecideCatalogue(false);
            break;
        case Phase::Wait:
            DecideWait();
            break;
        case Phase::Far:
            // The controls round is not started until the tutorial round is over. Leaving by
            // `break` keeps the phase at Far, so the same question is asked again when the queue
            // is empty.
            if (PlayRound(tutorial_.Play(), tutorial_.Failure()) ||
                PlayControls(AutoplayControls::Round::Playing)) {
                break;
            }
            // The far view, then a double tap into the near view.
            Shoot("far.png");
            // The taps are queued while the picture is asked for at once; these frames keep the
            // view unchanged until it has been taken.
            Wait(3);
            // Both points are worked out now, from the same screen, so the two taps land on the
            // same spot.
            Tap(OpenPoint(), 2);
            Tap(OpenPoint(), 6);
            phase_ = Phase::Zoom;
            break;
        case Phase::Zoom:
            // The near view with numbers, then back to the far view to paint.
            Shoot("zoomed.png");
            Tap(OpenPoint(), 2);
            Tap(OpenPoint(), 10);
            phase_ = Phase::Select;
            break;
        case Phase::Select:
            DecideSelect();
            break;
        case Phase::Confirm:
            DecideConfirm();
            break;
        case Phase::Paint:
            DecidePaint();
            break;
        case Phase::Rebuild:
            DecideRebuild();
            break;
        case Phase::LeaveRebuild:
            DecideLeave(true);
            break;
        case Phase::Completed:
            // The completion panel has been up for a moment.
            Shoot("complete.png");
            Wait(2);
            phase_ = Phase::Share;
            break;
        case Phase::Share:
            // sharing_ is handed this object and may have changed the phase itself, so the run
            // moves on only if the phase is still Share.
            if (sharing_.Decide(*this) && phase_ == Phase::Share) {
                phase_ = Phase::LeaveRebuild;
            }
            break;
        case Phase::LeaveModel:
        case Phase::LeaveAgain:
            DecideLeave(false);
            break;
        case Phase::Returned:
            DecideReturned();
            break;
        case Phase::Reopen:
            DecideCatalogue(true);
            break;
        case Phase::Continued:
            DecideContinued();
            break;
        case Phase::Ads:
            // PlayRound is true while the round runs and also after its failure, which has
            // finished the run already. False means it ended well, and with it the whole run.
            if (!PlayRound(ads_.Play(pack_, model_), ads_.Failure())) {
                phase_ = Phase::Done;
                Finish();
            }
            break;
        case Phase::Done:
        case Phase::Failed:
            break;
    }
}

PlayerController* Autoplay::Player() const {
    return GameManager::Player();
}

ColorController* Autoplay::Group(int colorIndex) const {
    // The last child of the model is not a colour group: with 5 children, indices 0 to 3 are
    // looked up and 4 gives null. Null also stands for a child without a ColorController.
    engine::Node* root = PlayerController::currentModel.Get();
    if (root == nullptr || colorIndex < 0 || static_cast<std::size_t>(colorIndex) + 1 >= root->ChildCount()) {
        return nullptr;
    }
    return root->GetChild(static_cast<std::size_t>(colorIndex))->GetComponent<ColorController>();
}

int Autoplay::PaintedCount() const {
    const PlayerController* player = Player();
    return player != nullptr ? static_cast<int>(player->coloredObject.size()) : 0;
}

void Autoplay::DecideWait() {
    const PlayerController* player = Player();
    const bool ready = player != nullptr && PlayerController::isPlay && GameManager::Instance != nullptr &&
                       GameManager::Instance->GetGameState() == GameState::Playing &&
                       PlayerController::currentModel.Get() != nullptr && engine::Camera::Main() != nullptr;
    if (!ready) {
        if (engine::Time::FrameCount() > kMaxWaitFrames) {
            Fail("the model never became playable");
        }
        return;
    }
    engine::Node* root = PlayerController::currentModel.Get();
    // Leaves the last child out, as Group does. The sum is what the half-way picture, the
    // rebuild's time limit and CheckRecord measure against, so it must be taken once per run.
    for (std::size_t i = 0; i + 1 < root->ChildCount(); ++i) {
        if (const auto* group = root->GetChild(i)->GetComponent<ColorController>()) {
            report_.cubes += group->originalCubeCount;
        }
    }
    report_.prepainted = PaintedCount();
    // Kept so that DecideContinued can tell the same open model from one loaded anew.
    openedModel_ = PlayerController::currentModel;
    if (player->colorIndexRemain.empty()) {
        Fail("the model is finished already (its save file says so); a fresh --data-dir starts it anew");
        return;
    }
    engine::Log::Info(engine::Format("Autoplay: {0} colours, {1} cubes, {2} painted already",
                                     root->ChildCount() - 1, report_.cubes, report_.prepainted));
    // A few frames for the painting screen to show the remaining count.
    Wait(5);
    phase_ = Phase::Far;
}

// --- the catalogue ---

void Autoplay::DecideCatalogue(bool reopen) {
    engine::Node* list = autoplay::ShownModelList();
    auto* scroll = list != nullptr ? list->GetComponent<engine::ScrollList>() : nullptr;
    if (scroll == nullptr || scroll->Content() == nullptr || scroll->Content()->ChildCount() == 0) {
        if (++attempts_ > kMaxWaitFrames) {
            Fail("the catalogue never showed its model list");
        }
        return;
    }
    // Marks the first time the list is seen. It is not reset here, so the wait is not repeated
    // when the catalogue is reopened.
    if (catalogueFrame_ < 0) {
        catalogueFrame_ = engine::Time::FrameCount();
        // A few frames for the cells' pictures, which load one a frame.
        Wait(12);
        return;
    }
    if (!reopen && PlayControls(AutoplayControls::Round::Catalogue)) {
        return;
    }
    // Fixes the choice for the rest of the run; the checks after leaving and the reopening look
    // for this same pair.
    if (pack_ < 0) {
        pack_ = CharacterManager::CurrentCharacterPackIndex();
        model_ = CharacterManager::CurrentCharacterIndex();
    }
    // A cell found in a moving list would be elsewhere by the time the finger comes down.
    if (std::abs(scroll->Velocity()) > kSettledSpeed) {
        Wait(3);
        return;
    }
    ModelCallBack* cell = autoplay::CellInView(*list, pack_, model_);
    if (cell == nullptr) {
        if (++attempts_ > kMaxAttempts) {
            Fail(engine::Format("the cell of model ({0}, {1}) never came into view", pack_, model_));
            return;
        }
        // Cells are found only while in view, so the list is dragged forward and searched again
        // once the queue is empty and the list has slowed down.
        const autoplay::Drag drag = autoplay::ForwardDrag(*list);
        steps_.push_back({Action::Down, drag.from});
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i) {
            steps_.push_back(
                {Action::Move, drag.from + (drag.to - drag.from) * (static_cast<float>(i) / kSteps)});
        }
        // The finger rests before it lifts, so that the list is not flung on at the speed of the
        // drag.
        Wait(3);
        steps_.push_back({Action::Up, drag.to});
        Wait(10);
        return;
    }
    if (!reopen) {
        Shoot("catalogue.png");
        Wait(2);
    }
    Tap(Centre(*cell->GetNode()), 3);
    attempts_ = 0;
    phase_ = reopen ? Phase::Continued : Phase::Wait;
}

void Autoplay::DecideReturned() {
    engine::Node* list = autoplay::ShownModelList();
    ModelCallBack* cell = list != nullptr ? autoplay::CellInView(*list, pack_, model_) : nullptr;
    // The cell can be in view while the game still counts as playing, so both conditions have to
    // hold before the thumbnail is examined.
    if (cell == nullptr || PlayerController::isPlay) {
        if (++attempts_ > kMaxAttempts) {
            Fail("the catalogue did not come back with the model's cell in view");
        }
        Wait(2);
        return;
    }
    // The expected width of the thumbnail comes from the camera's TakeScreenShot; 400 serves if
    // there is none.
    int side = 400;
    if (const engine::Camera* camera = engine::Camera::Main()) {
        if (const auto* capture = camera->GetNode()->GetComponent<TakeScreenShot>()) {
            side = capture->resolutionWidth;
        }
    }
    report_.thumbnail = autoplay::ThumbnailPath(pack_, model_);
    // An empty answer means the thumbnail is as expected; otherwise the text is the reason for the
    // failure.
    if (const std::string wrong = autoplay::CheckThumbnail(*cell, pack_, model_, side); !wrong.empty()) {
        Fail(wrong);
        return;
    }
    engine::Log::Info("Autoplay: the catalogue shows the new thumbnail " + report_.thumbnail);
    Shoot("catalogue-painted.png");
    Wait(2);
    attempts_ = 0;
    phase_ = Phase::Reopen;
}

void Autoplay::DecideContinued() {
    const PlayerController* player = Player();
    // Asks more than DecideWait does: the selection must be over and the model's node active,
    // because the open model exists all along and its presence alone proves nothing.
    const bool playing =
        player != nullptr && GameManager::Instance != nullptr &&
        GameManager::Instance->GetGameState() == GameState::Playing && !CharacterSelectManager::hasSelect &&
        PlayerController::currentModel.Get() != nullptr && PlayerController::currentModel.Get()->ActiveSelf();
    if (!playing) {
        if (++attempts_ > kMaxWaitFrames) {
            Fail("tapping the cell again did not show the model");
        }
        return;
    }
    // Compares which node is open, not which model it shows: loading the same model again would
    // give another node.
    if (PlayerController::currentModel != openedModel_) {
        Fail("tapping the open model's cell loaded it again instead of continuing it");
        return;
    }
    engine::Log::Info("Autoplay: the model's cell continued the open model");
    Wait(10);
    attempts_ = 0;
    phase_ = Phase::LeaveAgain;
}

bool Autoplay::PlayRound(bool running, const std::string& failure) {
    // Three outcomes: running gives true; ended with a failure text fails the run and gives true
    // as well; ended without one gives false. Callers stop on true and go on with their phase on
    // false.
    if (!running && !failure.empty()) {
        Fail(failure);
    }
    return running || !failure.empty();
}

bool Autoplay::PlayControls(AutoplayControls::Round round) {
    if (controls_.Play(round)) {
        return true;
    }
    if (!controls_.Failure().empty()) {
        Fail(controls_.Failure());
        return true;
    }
    return false;
}

void Autoplay::Fail(const std::string& why) {
    report_.failure = why;
    phase_ = Phase::Failed;
    // Drops the rest of the plan, then lifts a finger that is still down so the game is not left
    // with a touch held. The phase is Failed by now, so Decide adds nothing to the queue.
    steps_.clear();
    if (fingerDown_) {
        steps_.push_back({Action::Up, finger_, false});
    }
    engine::Log::Error("Autoplay: " + why);
    Finish();
}

// Reads the clocks at the moment the run ends and asks for the end of the program; the
// end-of-frame hook acts on quit_.
void Autoplay::Finish() {
    report_.frames = engine::Time::FrameCount();
    report_.simulatedSeconds = engine::Time::Now();
    report_.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    quit_ = true;
}

// --- choosing a colour ---

void Autoplay::DecideSelect() {
    PlayerController* player = Player();
    if (player == nullptr) {
        Fail("the painting controller is gone");
        return;
    }
    if (player->colorIndexRemain.empty()) {
        phase_ = Phase::Rebuild;
        attempts_ = 0;
        return;
    }
    const int colour = player->colorIndexRemain.front();
    // attempts_ counts the tries for one colour. Scrolls, waits and taps that DecideConfirm found
    // without effect come back through here, so the limit covers them together.
    if (colour != colour_) {
        colour_ = colour;
        attempts_ = 0;
    }
    if (++attempts_ > kMaxAttempts) {
        Fail(engine::Format("the palette button of colour {0} could not be tapped", colour + 1));
        return;
    }
    engine::Node* list = player->colorNumberScrollView.Get();
    auto* scroll = list != nullptr ? list->GetComponent<engine::ScrollList>() : nullptr;
    if (scroll == nullptr) {
        Fail("the painting screen has no palette");
        return;
    }
    // The list may have no cell for a colour that is out of view; target is then null and the
    // palette is scrolled.
    engine::Node* cell = scroll->CellAt(colour);
    const auto* button = cell != nullptr ? cell->GetComponent<ColorButtonController>() : nullptr;
    engine::Node* target =
        button != nullptr && button->button.Get() != nullptr ? button->button->GetNode() : cell;
    const auto* listRect = list->GetComponent<engine::RectTransform>();
    const auto* targetRect = target != nullptr ? target->GetComponent<engine::RectTransform>() : nullptr;
    // A button at least half in view is tapped in the middle of what shows of it.
    const engine::UiRect shown = targetRect != nullptr && listRect != nullptr
                                     ? listRect->PixelRect().Intersect(targetRect->PixelRect())
                                     : engine::UiRect{};
    // With a button 100 pixels wide, 60 in view are enough and the tap goes to the middle of those
    // 60; with 40 in view the palette is scrolled first.
    if (targetRect == nullptr || shown.Size().x < targetRect->PixelRect().Size().x * 0.5f ||
        std::abs(scroll->Velocity()) > kSettledSpeed) {
        // False means that the palette is still moving, so nothing was queued and a few frames
        // have to pass.
        if (!ScrollPaletteTowards(colour)) {
            Wait(5);
        }
        return;
    }
    Tap(shown.Center(), 1);
    phase_ = Phase::Confirm;
}

bool Autoplay::ScrollPaletteTowards(int colorIndex) {
    // DecideSelect has already found the player, the list and its ScrollList; they are not tested
    // again here.
    const PlayerController* player = Player();
    engine::Node* list = player->colorNumberScrollView.Get();
    auto* scroll = list->GetComponent<engine::ScrollList>();
    const std::vector<int> visible = scroll->VisibleIndices();
    if (std::abs(scroll->Velocity()) > kSettledSpeed) {
        return false;
    }
    const engine::UiRect rect = list->GetComponent<engine::RectTransform>()->PixelRect();
    // The last two visible buttons count as ahead, since they may be cut off at the edge: with 3
    // to 8 in view, colour 7 scrolls forward and colour 5 back. With nothing in view the drag goes
    // forward.
    const bool ahead = visible.empty() || colorIndex >= visible.back() - 1;
    // Dragging to the left brings later buttons into view.
    const float sweep = rect.Size().x * 0.3f * (ahead ? -1.0f : 1.0f);
    // From a button near the middle: a drag has to start on something of the list.
    const engine::Vec2 wanted = rect.Center() - engine::Vec2{sweep * 0.5f, 0.0f};
    // In a list 1000 pixels wide, starting at 0, a forward drag covers 300 pixels and would
    // ideally run from 650 to 350, even about the middle. The loop then moves the start to the
    // nearest button's centre; without one the ideal point stays.
    engine::Vec2 start = wanted;
    float best = rect.Size().x;
    for (int index : visible) {
        const engine::Node* cell = scroll->CellAt(index);
        const engine::Vec2 centre = cell != nullptr ? Centre(*cell) : engine::Vec2{-1.0f};
        if (cell != nullptr && std::abs(centre.x - wanted.x) < best) {
            best = std::abs(centre.x - wanted.x);
            start = centre;
        }
    }
    steps_.push_back({Action::Down, start});
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        steps_.push_back({Action::Move, start + engine::Vec2{sweep * static_cast<float>(i) / kSteps, 0.0f}});
    }
    Wait(3);
    steps_.push_back({Action::Up, start + engine::Vec2{sweep, 0.0f}});
    Wait(10);
    return true;
}

void Autoplay::DecideConfirm() {
    const PlayerController* player = Player();
    // The game's own selection decides, not the fact that a tap was sent. Without a match the
    // phase goes back to Select, where the try is counted.
    if (player != nullptr && player->currentColorIndex == colour_) {
        ++report_.colours;
        engine::Log::Info(engine::Format("Autoplay: colour {0} selected", colour_ + 1));
        phase_ = Phase::Paint;
        return;
    }
    phase_ = Phase::Select;
}

// --- painting ---

void Autoplay::DecidePaint() {
    PlayerController* player = Player();
    ColorController* group = Group(colour_);
    if (player == nullptr || group == nullptr) {
        Fail("the model is gone");
        return;
    }
    // While the finger is down a stroke is under way, and the checks below, which may change the
    // colour or the camera, have to wait for its end.
    if (fingerDown_) {
        DecideStroke();
        return;
    }
    // Either the selection is no longer this colour or nothing of it is left; DecideSelect then
    // picks from the colours that remain.
    if (player->currentColorIndex != colour_ || group->bePainted || group->listCubeRemains.empty()) {
        phase_ = Phase::Select;
        return;
    }
    // For 101 cubes this holds from 51 painted on (102 against 101), not at 50. Cubes painted
    // before the run count too, and halfShot_ keeps it to one picture.
    if (!halfShot_ && !screenshotDir_.empty() && PaintedCount() * 2 >= report_.cubes) {
        halfShot_ = true;
        // The start view, far: a magnifier may have left the camera close to a cube.
        if (CameraMovement* orbit = Orbit()) {
            orbit->ResetTransform();
        }
        Shoot("half-painted.png");
        Wait(1);
        return;
    }
    if (boosters_.BeforeStroke(*group)) {
        return;
    }
    StartStroke(*group);
}

void Autoplay::StartStroke(ColorController& group) {
    const engine::Camera* camera = engine::Camera::Main();
    // The path is built anew for each stroke from the present view, so cubes an earlier stroke
    // passed over get another chance. It holds screen points, which stay right only while the
    // camera rests.
    path_ = autoplay::TouchableCubes(*camera, group, unreachable_);
    // The cube the camera turned to, at the point of it that the turn found.
    if (engine::Node* cube = pinned_.cube.Get();
        cube != nullptr && !cube->GetComponent<CubeController>()->hasColored) {
        // The screen point is worked out again because a pan may have moved the camera since Pin.
        if (auto point = autoplay::SeenAt(*camera, *cube, pinned_.world);
            point && autoplay::Touchable(*point)) {
            // Taken out of the list before it goes in front, so that the cube is not in the path
            // twice and the stroke begins on it.
            std::erase_if(path_, [cube](const autoplay::Target& t) { return t.cube.Get() == cube; });
            path_.insert(path_.begin(), {pinned_.cube, *point});
        }
    }
    // A pin serves for one stroke; the next view needs a new one.
    pinned_ = {};
    // No cube can be touched from here. The booster is tried first, then a turn of the camera,
    // after which a later decision starts over; if neither helps, the run cannot be finished.
    if (path_.empty()) {
        if (boosters_.FindHidden(group)) {
            return;
        }
        if (!TurnTowardsRemaining(group)) {
            Fail(engine::Format("no view shows the {0} unpainted cubes of colour {1}",
                                group.listCubeRemains.size(), colour_ + 1));
        }
        return;
    }
    // Just the press is queued. DecideStroke follows it while the finger stays down, first
    // holding, then dragging from path_[next_] to the next cube.
    next_ = 0;
    holding_ = true;
    dragging_ = false;
    holdFrames_ = 0;
    framesOnTarget_ = 0;
    steps_.push_back({Action::Down, path_.front().point});
}

bool Autoplay::TurnTowardsRemaining(ColorController& group) {
    CameraMovement* orbit = Orbit();
    if (orbit == nullptr) {
        return false;
    }
    for (const engine::Handle<engine::Node>& handle : group.listCubeRemains) {
        engine::Node* cube = handle.Get();
        // Cubes given up on before are passed over, or the same failed search would be repeated at
        // each turn.
        if (cube == nullptr ||
            std::find(unreachable_.begin(), unreachable_.end(), cube) != unreachable_.end()) {
            continue;
        }
        const auto* controller = cube->GetComponent<CubeController>();
        // The main face comes first, as the views are tried in this order; it is left out of the
        // others so that it is not tried twice.
        std::vector<engine::Vec3> sides{controller->visibleFace};
        for (const engine::Vec3& side : controller->visibleFaces.ToVector()) {
            if (side != controller->visibleFace) {
                sides.push_back(side);
            }
        }
        if (TurnTowards(*cube, sides)) {
            return true;
        }
        // Given up on so that the loop and later strokes go on with other cubes. When none is left
        // to try, the false below makes StartStroke fail the run.
        unreachable_.push_back(cube);
        engine::Log::Warning(engine::Format("Autoplay: cube {0} of colour {1} is not in any view",
                                            cube->GetSiblingIndex(), colour_ + 1));
    }
    return false;
}

bool Autoplay::TurnTowards(engine::Node& cube, const std::vector<engine::Vec3>& sides) {
    CameraMovement* orbit = Orbit();
    const engine::Camera* camera = engine::Camera::Main();
    // The quick views first; a cube in a hollow then gets views all around its open sides,
    // and last from every direction, aimed at points across each side.
    for (const int stage : {0, 1, 2}) {
        for (const engine::Vec3& side : sides) {
            // The first stage aims at the cube's position alone, which keeps it quick; the later
            // ones try several points across the side for each view.
            const std::vector<engine::Vec3> points =
                stage > 0 ? autoplay::SidePoints(cube, side) : std::vector<engine::Vec3>{cube.Position()};
            const std::vector<autoplay::Facing> facings = stage == 0   ? autoplay::FacingsTowards(side)
                                                          : stage == 1 ? autoplay::FacingsAround(side)
                                                                       : autoplay::FacingsAll();
            for (const autoplay::Facing& facing : facings) {
                // The camera is really turned for each trial, since SeenAt judges from the camera
                // as it stands. The first view that works is therefore already in place on return;
                // after a failure the camera is left at the last one tried.
                orbit->SetCameraToFacing(facing.yaw, facing.pitch);
                for (const engine::Vec3& world : points) {
                    const auto point = autoplay::SeenAt(*camera, cube, world);
                    if (!point) {
                        continue;
                    }
                    Pin(cube, world, *point);
                    return true;
                }
            }
        }
    }
    // Last, along the ray the converter found meeting it first: a cube seen only through a
    // sliver between others, or from a steep view down a hollow.
    const engine::Node* model = PlayerController::currentModel.Get();
    const std::optional<engine::Ray> ray = model != nullptr ? reaching_.For(*model, cube) : std::nullopt;
    // A cube turned to this way again and again without being painted is given up on.
    constexpr int kMaxReachingTurns = 3;
    // The count goes up only when there is a ray. Turns 1 to 3 are carried out and the fourth is
    // refused, which makes the caller give the cube up.
    if (!ray || ++reachingTurns_[&cube] > kMaxReachingTurns) {
        return false;
    }
    // Looking along +z gives yaw 0 and pitch 0, along +x yaw 90, straight down pitch 90. The clamp
    // keeps a y rounded slightly past 1 from making asin return NaN.
    const engine::Vec3 d = ray->direction;
    orbit->SetCameraToFacing(glm::degrees(std::atan2(static_cast<double>(d.x), static_cast<double>(d.z))),
                             glm::degrees(std::asin(std::clamp(-static_cast<double>(d.y), -1.0, 1.0))));
    // The point of the ray nearest to the cube's position; the formula needs `d` to have length 1.
    const engine::Vec3 onRay = ray->origin + d * glm::dot(cube.Position() - ray->origin, d);
    // The ray may pass a sliver between other cubes: aim where the points around it are also
    // met first, so that a pan or a rounded pixel still touches the cube.
    const engine::Vec3 u =
        glm::normalize(glm::cross(std::abs(d.y) < 0.9f ? engine::Vec3(0, 1, 0) : engine::Vec3(1, 0, 0), d));
    // u and v span the plane across the ray. For u the helper axis changes when the ray is nearly
    // vertical: the cross product of parallel vectors is zero and cannot be normalized.
    const engine::Vec3 v = glm::cross(d, u);
    // A sixteenth of the cube's local x axis as it measures in the world. With four steps to
    // either side the search covers a quarter of that length each way, 81 points in all.
    const float step = glm::length(engine::Vec3(cube.LocalToWorld()[0])) / 16.0f;
    constexpr int kReach = 4;
    auto at = [&](int i, int j) {
        return onRay + (u * static_cast<float>(i) + v * static_cast<float>(j)) * step;
    };
    auto seen = [&](int i, int j) { return autoplay::SeenAt(*camera, cube, at(i, j)).has_value(); };
    // Starts below zero so that a point seen without seen neighbours, score 0, is still accepted;
    // -1 after the loops means that no point was seen.
    int bestScore = -1;
    engine::Vec3 best = onRay;
    for (int i = -kReach; i <= kReach; ++i) {
        for (int j = -kReach; j <= kReach; ++j) {
            if (!seen(i, j)) {
                continue;
            }
            const int score =
                int(seen(i - 1, j)) + int(seen(i + 1, j)) + int(seen(i, j - 1)) + int(seen(i, j + 1));
            // With equal scores the first point found is kept.
            if (score > bestScore) {
                bestScore = score;
                best = at(i, j);
            }
        }
    }
    const auto point = bestScore >= 0 ? autoplay::SeenAt(*camera, cube, best) : std::nullopt;
    if (!point) {
        return false;
    }
    Pin(cube, best, *point);
    return true;
}

void Autoplay::Pin(engine::Node& cube, engine::Vec3 world, engine::Vec2 point) {
    // Counts camera turns that found a cube. The world point is remembered rather than the screen
    // point, because a pan changes the latter.
    ++report_.views;
    pinned_ = {engine::Handle<engine::Node>(&cube), world};
    if (!autoplay::Touchable(point)) {
        PanToCentre(point);
    }
}

void Autoplay::PanToCentre(engine::Vec2 point) {
    // In steps short enough that both fingers stay in the open middle of the screen.
    constexpr float kMaxPan = 220.0f;
    const engine::Vec2 centre{static_cast<float>(engine::Screen::Width()) * 0.5f,
                              static_cast<float>(engine::Screen::Height()) * 0.5f};
    const engine::Vec2 shift = centre - point;
    // A shift of 500 pixels takes 3 pans of about 167 each. max() keeps it at one pan when the
    // point is already in the centre, so there is no division by zero.
    const int parts = std::max(1, static_cast<int>(std::ceil(glm::length(shift) / kMaxPan)));
    const engine::Vec2 part = shift / static_cast<float>(parts);
    for (int i = 0; i < parts; ++i) {
        // Each pan runs from half a part before the centre to half a part past it, so they all use
        // the same stretch of screen while the view moves on by `part` each time.
        Pan(centre - part * 0.5f, centre + part * 0.5f);
    }
}

void Autoplay::DecideStroke() {
    // canMove turning false is the sign that the game took the press for painting. Until then
    // nothing is queued, so the finger rests on the first cube; the 21st frame without the sign
    // ends the stroke.
    if (holding_) {
        if (!PlayerController::canMove) {
            holding_ = false;
            dragging_ = true;
            ++report_.strokes;
        } else if (++holdFrames_ > kMaxHoldFrames) {
            // The press never turned into painting: that cube is left for another view.
            unreachable_.push_back(path_.front().cube.Get());
            EndStroke();
        }
        return;
    }
    engine::Node* current = path_[next_].cube.Get();
    const auto* cube = current != nullptr ? current->GetComponent<CubeController>() : nullptr;
    // A cube that no longer exists counts as dealt with, but not as painted in the report.
    const bool painted = cube == nullptr || cube->hasColored;
    if (painted || ++framesOnTarget_ > kMaxFramesOnTarget) {
        if (painted && cube != nullptr) {
            ++report_.painted;
        }
        framesOnTarget_ = 0;
        const engine::Camera* camera = engine::Camera::Main();
        // Passes over cubes that are gone, were painted on the way or have no touch point now. The
        // finger moves to the first that is left, and with none the stroke ends.
        for (++next_; next_ < path_.size(); ++next_) {
            engine::Node* node = path_[next_].cube.Get();
            if (node == nullptr || node->GetComponent<CubeController>()->hasColored) {
                continue;
            }
            if (auto point = autoplay::TouchPoint(*camera, *node)) {
                steps_.push_back({Action::Move, *point});
                return;
            }
        }
        EndStroke();
        return;
    }
}

void Autoplay::EndStroke() {
    holding_ = false;
    dragging_ = false;
    // Keeps the finger down until this release is far enough from the last one. Released 0.11 s
    // ago at 30 frames a second, 0.19 s remain: 5.7 frames, rounded up to 6, plus one to spare. A
    // frame time of zero is replaced by a thirtieth of a second.
    if (now_ - lastRelease_ < kReleaseGap) {
        const double frame =
            engine::Time::DeltaTime() > 0.0f ? static_cast<double>(engine::Time::DeltaTime()) : 1.0 / 30.0;
        Wait(static_cast<int>(std::ceil((kReleaseGap - (now_ - lastRelease_)) / frame)) + 1);
    }
    // Lifts the finger where it last was. DecideStroke is not called in between, because Poll
    // decides nothing until the queue, this step included, is empty.
    steps_.push_back({Action::Up, finger_, false});
}

// --- the end ---

void Autoplay::DecideRebuild() {
    const PlayerController* player = Player();
    // Allows one frame per cube: with 1000 painted cubes the picture is taken 750 frames after the
    // rebuild began, when much of the model should be back.
    if (rebuildStartFrame_ >= 0 && !rebuildShot_ && !screenshotDir_.empty() && player != nullptr &&
        engine::Time::FrameCount() - rebuildStartFrame_ >=
            static_cast<std::int64_t>(player->coloredObject.size() * 3 / 4)) {
        rebuildShot_ = true;
        Shoot("rebuild.png");
    }
    if (rebuildComplete_) {
        engine::Log::Info("Autoplay: the rebuild has played");
        Wait(15);
        phase_ = Phase::Completed;
        attempts_ = 0;
        return;
    }
    // The limit grows with the model for the same reason: 1000 cubes allow 4000 frames.
    if (++attempts_ > static_cast<int>(kMaxWaitFrames) + report_.cubes) {
        Fail("the completion rebuild did not play to its end");
    }
}

void Autoplay::DecideLeave(bool rebuildView) {
    const PlayerController* player = Player();
    if (player == nullptr) {
        Fail("the painting controller is gone");
        return;
    }
    // What counts as having left differs: the rebuild view is gone when hasRebuild is false, the
    // model when isPlay is.
    const bool left = rebuildView ? !player->hasRebuild : !PlayerController::isPlay;
    if (left) {
        if (rebuildView) {
            phase_ = Phase::LeaveModel;
            attempts_ = 0;
            Wait(5);
            return;
        }
        // The save file and the thumbnail are examined after the first departure alone; the second
        // one leads straight to the ads.
        if (phase_ == Phase::LeaveAgain) {
            phase_ = Phase::Ads;
            return;
        }
        const int pack = CharacterManager::CurrentCharacterPackIndex();
        const int model = CharacterManager::CurrentCharacterIndex();
        // Confirms that the tapped cell opened the intended model, as the file and thumbnail below
        // are looked up by this pair.
        if (pack != pack_ || model != model_) {
            Fail(engine::Format("the cell of model ({0}, {1}) opened model ({2}, {3})", pack_, model_, pack,
                                model));
            return;
        }
        // The path takes numbers counted from one, the model before the pack: pack 0, model 4 asks
        // for (5, 1).
        const auto file = DataController::GetSaveDataFilePath(model + 1, pack + 1);
        report_.saveFile = file.value_or("");
        if (!file || !std::filesystem::exists(*file)) {
            Fail("the model's save file was not written");
            return;
        }
        if (const std::string wrong = CheckRecord(*file); !wrong.empty()) {
            Fail(wrong);
            return;
        }
        phase_ = Phase::Returned;
        attempts_ = 0;
        Wait(10);
        return;
    }
    // Allows three taps on the back button, three frames apart, and fails on the fourth look. The
    // phase before must have set attempts_ to 0.
    if (++attempts_ > 3) {
        Fail(rebuildView ? "the back button did not leave the rebuild"
                         : "the back button did not leave the model");
        return;
    }
    engine::Node* ui = player->gameplayUI.Get();
    engine::Node* back = ui != nullptr ? ui->Find("BackButton") : nullptr;
    if (back == nullptr || !back->ActiveInHierarchy()) {
        Fail("the back button is not on screen");
        return;
    }
    Tap(Centre(*back), 3);
}

// Returns an empty string for a sound record, otherwise what is wrong with it. Group looks into
// the open model, so that has to be still loaded after leaving.
std::string Autoplay::CheckRecord(const std::string& file) const {
    const std::shared_ptr<JsonData> record = JsonData::ReadFromFile(file);
    if (!record) {
        return "the save file " + file + " cannot be read";
    }
    std::set<std::pair<int, int>> seen;
    // Stands in for a record without a list, which then lists no cubes and is caught by the count
    // at the end.
    const std::vector<ColoredObjectIndex> none;
    for (const ColoredObjectIndex& pair :
         record->listColoredObjectIndex ? *record->listColoredObjectIndex : none) {
        const ColorController* group = Group(pair.parentSiblingIndex);
        if (group == nullptr || pair.currentSiblingIndex < 0 ||
            pair.currentSiblingIndex >= group->originalCubeCount) {
            return engine::Format("the save file lists a cube the model does not have: ({0}, {1})",
                                  pair.parentSiblingIndex, pair.currentSiblingIndex);
        }
        if (!seen.insert({pair.parentSiblingIndex, pair.currentSiblingIndex}).second) {
            return engine::Format("the save file lists cube ({0}, {1}) twice", pair.parentSiblingIndex,
                                  pair.currentSiblingIndex);
        }
    }
    // The pairs in `seen` are distinct and within the model, so an equal number means that each
    // cube is listed exactly once.
    if (static_cast<int>(seen.size()) != report_.cubes) {
        return engine::Format("the save file lists {0} of the model's {1} cubes", seen.size(), report_.cubes);
    }
    return {};
}

// --- screenshots ---

void Autoplay::Shoot(const std::string& name) {
    // Only notes the path; the Render hook takes the picture. One can be pending at a time, so a
    // second call before that replaces the first.
    if (!screenshotDir_.empty()) {
        pendingShot_ = (std::filesystem::path(screenshotDir_) / name).string();
    }
}

void Autoplay::WriteScreenshot() {
    // Without a renderer the request stays pending.
    if (pendingShot_.empty() || engine::Renderer::Current() == nullptr) {
        return;
    }
    // Cleared before the picture is tried, so a failure is logged once and not repeated in the
    // frames after. It does not fail the run.
    const std::string path = std::move(pendingShot_);
    pendingShot_.clear();
    engine::Texture picture(engine::Screen::Width(), engine::Screen::Height(), engine::TextureFormat::RGB8);
    if (engine::Renderer::Current()->ReadScreenPixels(picture) && engine::SavePng(picture, path)) {
        engine::Log::Info("Autoplay: screenshot " + path);
    } else {
        engine::Log::Error("Autoplay: the screenshot " + path + " could not be written");
    }
}

std::string Autoplay::Summary() const {
    std::ostringstream out;
    // Cubes painted are those DecideStroke saw take the paint under the finger, so the number can
    // be lower than the model's count; the helpers add lines of their own.
    out << "autoplay: " << (Succeeded() ? "completed" : "FAILED: " + report_.failure) << "\n"
        << "  colours selected: " << report_.colours << "\n"
        << "  cubes in the model: " << report_.cubes << "\n"
        << "  painted before autoplay: " << report_.prepainted << "\n"
        << "  cubes painted: " << report_.painted << " in " << report_.strokes << " strokes, "
        << report_.views << " camera turns\n"
        << boosters_.Summary() << "  frames: " << report_.frames << " (" << report_.simulatedSeconds
        << " s on the game clock)\n"
        << "  real seconds: " << report_.realSeconds << "\n"
        << controls_.Summary() << tutorial_.Summary() << ads_.Summary();
    // This line and the next appear only if the run came as far as leaving the model.
    if (!report_.saveFile.empty()) {
        out << "  save file: " << report_.saveFile << "\n";
    }
    if (!report_.thumbnail.empty()) {
        out << "  thumbnail: " << report_.thumbnail << "\n";
    }
    out << sharing_.Summary();
    return out.str();
}

}  // namespace Kelvane
