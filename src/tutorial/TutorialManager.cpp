/*
 * Runs a tutorial as a list of entries, one coroutine at a time, and saves the index of the next
 * entry so that a later load resumes there. A loaded model leads, after a short delay, to
 * CheckTutorial, which shows the welcome popup or goes straight to gameplay. StartTutorial
 * launches the current entry; each finished entry advances and saves the index, then starts the
 * next one or shows the finish popup. EndTutorial, Skip and leaving play mode all hide the overlay
 * and set the step to Done. stepTask_ holds the running entry and must be emptied before that
 * entry advances the index.
 */
#include "tutorial/TutorialManager.h"

#include "camera/CameraMovement.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

constexpr float kCheckDelay = 0.05f;

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->text = text;
    }
}

}  // namespace

// Lets callers ask without checking for a manager: with none alive, the answer is the same as for
// a finished tutorial.
TutorialStep TutorialManager::CurrentStepOrDone() {
    return _instance != nullptr ? _instance->CurrentTutorialStep() : TutorialStep::Done;
}

// Gives the animator's integer for a step. Rotate has no case of its own and shares 0 with Waiting
// and Done.
int TutorialManager::ClipOf(TutorialStep step) {
    switch (step) {
        case TutorialStep::Zoom:
            return 1;
        case TutorialStep::MoveCam:
            return 2;
        case TutorialStep::Paint:
            return 3;
        default:
            return 0;
    }
}

// --- lifecycle ---

void TutorialManager::Awake() {
    // The newcomer replaces the older manager here, so the handles in use are those of the latest
    // one.
    if (_instance != nullptr && _instance != this) {
        engine::DestroyImmediate(_instance);
    }
    _instance = this;
    Subscribe(true);
}

void TutorialManager::Start() {
    SetActive(container, false);
}

void TutorialManager::OnDestroy() {
    Subscribe(false);
    // A replaced manager may be destroyed after its successor has registered; the test keeps it
    // from clearing the new pointer.
    if (_instance == this) {
        _instance = nullptr;
    }
}

// The two lists must mirror each other. The events are static and outlive this component, so one
// missing from the second list would keep a subscription to a destroyed object.
void TutorialManager::Subscribe(bool on) {
    if (on) {
        GameManager::CompleteLoadingModel.Subscribe(this, &TutorialManager::OnCompleteLoadingModel);
        PlayerController::CompletePaintTutorial.Subscribe(this, &TutorialManager::OnCompletePaintTutorial);
        CameraMovement::CompleteMoveCamTutorial.Subscribe(this, &TutorialManager::OnCompleteMoveCamTutorial);
        CameraMovement::CompleteRotateTutorial.Subscribe(this, &TutorialManager::OnCompleteRotateTutorial);
        CameraMovement::CompleteZoomTutorial.Subscribe(this, &TutorialManager::OnCompleteZoomTutorial);
        PlayerController::ExitPlayingMode.Subscribe(this, &TutorialManager::OnExitPlayingMode);
        return;
    }
    GameManager::CompleteLoadingModel.Unsubscribe(this, &TutorialManager::OnCompleteLoadingModel);
    PlayerController::CompletePaintTutorial.Unsubscribe(this, &TutorialManager::OnCompletePaintTutorial);
    CameraMovement::CompleteMoveCamTutorial.Unsubscribe(this, &TutorialManager::OnCompleteMoveCamTutorial);
    CameraMovement::CompleteRotateTutorial.Unsubscribe(this, &TutorialManager::OnCompleteRotateTutorial);
    CameraMovement::CompleteZoomTutorial.Unsubscribe(this, &TutorialManager::OnCompleteZoomTutorial);
    PlayerController::ExitPlayingMode.Unsubscribe(this, &TutorialManager::OnExitPlayingMode);
}

void TutorialManager::RemapReferences(const engine::CloneMap& map) {
    // The nine node handles share one type and can go through a single loop; the handles below
    // have other types and are mapped one by one.
    for (auto* node : {&container, &gameplayUI, &notificationPopup, &startTutorialBtn, &finishTutorialBtn,
                       &instructionBoard, &animationContainer, &welcomeBoard, &skipBtn}) {
        *node = map.Map(*node);
    }
    notificationText = map.Map(notificationText);
    instructionText = map.Map(instructionText);
    animator = map.Map(animator);
    camMovement = map.Map(camMovement);
}

// --- the flow ---

void TutorialManager::OnCompleteLoadingModel() {
    // The check runs after the delay instead of inside the event, so the other handlers of that
    // event come first.
    Invoke("CheckTutorial", kCheckDelay, [this] { CheckTutorial(); });
}

void TutorialManager::CheckTutorial() {
    // A task left from an earlier load would advance the index a second time.
    StopStep();
    if (!enableTuroial) {
        // Returns before touching the overlay, the gameplay UI or the saved index.
        SetCurrentTutorialStep(TutorialStep::Done);
        return;
    }
    currentStepIndex = engine::Preferences::GetInt(_tutorialStepSaveKey, 0);
    // On a first load the saved index is discarded, so the tutorial starts at entry 0 whatever was
    // stored. The marker is then set, and later loads keep their progress.
    if (engine::Preferences::GetInt(FirstLoadGameKey, 0) == 0) {
        currentStepIndex = 0;
        engine::Preferences::SetInt(_tutorialStepSaveKey, 0);
        engine::Preferences::SetInt(FirstLoadGameKey, 1);
    }
    // With four entries, a saved 2 offers the tutorial again from the third one, while a saved 4
    // goes straight to gameplay. Lengthening the list makes a finished player see the added
    // entries.
    if (currentStepIndex < static_cast<int>(tutorialOrderList.size())) {
        // Nothing is being taught while the welcome popup is up; the entry's own step is set only
        // when its task starts.
        SetCurrentTutorialStep(TutorialStep::Waiting);
        SetActive(gameplayUI, false);
        SetActive(container, true);
        SetActive(notificationPopup, true);
        SetActive(startTutorialBtn, true);
        SetActive(finishTutorialBtn, false);
        SetActive(instructionBoard, false);
        SetText(notificationText, welcomeMessage);
        SetActive(animationContainer, false);
        return;
    }
    SetActive(container, false);
    SetActive(gameplayUI, true);
    SetCurrentTutorialStep(TutorialStep::Done);
}

void TutorialManager::StartTutorial() {
    SetActive(notificationPopup, false);
    SetActive(instructionBoard, true);
    // Continues from the index CheckTutorial loaded, which is not necessarily 0.
    MoveNextTutorialStep(currentStepIndex);
}

void TutorialManager::MoveNextTutorialStep(int index) {
    // At most one entry may run, since two would each advance the shared index.
    StopStep();
    if (index < 0 || index >= static_cast<int>(tutorialOrderList.size())) {
        return;
    }
    engine::Task task;
    switch (tutorialOrderList[static_cast<std::size_t>(index)]) {
        case TutorialStep::Zoom:
            task = CR_TutorialZoom();
            break;
        case TutorialStep::MoveCam:
            task = CR_TutorialMoveCam();
            break;
        case TutorialStep::Paint:
            task = CR_TutorialPaint();
            break;
        case TutorialStep::Rotate:
            task = CR_TutorialRotate();
            break;
        case TutorialStep::Waiting:
            task = CR_WaitingNextStep(timeWaiting);
            break;
        case TutorialStep::Done:
            // Nothing to teach; waiting on it would hang the tutorial.
            CompleteEntry();
            return;
    }
    // A step that passes at once has started the next entry's task by now, and its own
    // handle is empty: the next one's is kept.
    if (const engine::Coroutine started = StartCoroutine(std::move(task))) {
        stepTask_ = started;
    }
}

// This and the next three are plain functions, not coroutines: they hand on the task CR_TeachStep
// makes, differing only in the step.
engine::Task TutorialManager::CR_TutorialZoom() {
    return CR_TeachStep(TutorialStep::Zoom);
}

engine::Task TutorialManager::CR_TutorialMoveCam() {
    return CR_TeachStep(TutorialStep::MoveCam);
}

engine::Task TutorialManager::CR_TutorialPaint() {
    return CR_TeachStep(TutorialStep::Paint);
}

engine::Task TutorialManager::CR_TutorialRotate() {
    return CR_TeachStep(TutorialStep::Rotate);
}

engine::Task TutorialManager::CR_TeachStep(TutorialStep step) {
    // Flags left from an earlier action must be cleared before the wait, or the step would pass
    // before the player had done anything.
    ClearFlags();
    SetCurrentTutorialStep(step);
    SetText(instructionText, MessageOf(step));
    SetActive(instructionBoard, true);
    ShowClip(true);
    if (engine::Animator* clip = animator.Get()) {
        clip->SetInteger(kAniIndex, ClipOf(step));
    }
    bool taught = true;
    if (step == TutorialStep::Paint) {
        PlayerController* player = GameManager::Player();
        // Painting needs a cube to paint. Without a player or a matching cube the wait could never
        // end, so the entry completes at once and counts as done.
        taught = player != nullptr && player->FindCubeRemainTutorial();
        if (!taught) {
            engine::Log::Info("Tutorial: no cube of the selected colour to paint; the paint step is passed");
        }
    }
    if (taught) {
        // A reference to the member, not a copy, so that the waiting condition sees the flag
        // change later.
        bool& flag = FlagOf(step);
        co_await engine::WaitUntil{[&flag] { return flag; }};
    }
    // Emptied first because CompleteEntry leads to MoveNextTutorialStep, whose StopStep would
    // otherwise stop the very task that is still running here.
    stepTask_ = {};
    CompleteEntry();
}

// A pause between lessons, with the board and animation hidden; it is an ordinary list entry and
// advances the index like a lesson.
engine::Task TutorialManager::CR_WaitingNextStep(float delay) {
    ClearFlags();
    SetCurrentTutorialStep(TutorialStep::Waiting);
    SetActive(instructionBoard, false);
    ShowClip(false);
    co_await engine::WaitForSeconds{delay};
    stepTask_ = {};
    CompleteEntry();
}

void TutorialManager::CompleteEntry() {
    ++currentStepIndex;
    // Saved after every entry, pauses included. A player who leaves during entry 2 has 2 stored
    // and repeats that entry next time.
    engine::Preferences::SetInt(_tutorialStepSaveKey, currentStepIndex);
    CheckEndTutorial();
}

void TutorialManager::CheckEndTutorial() {
    if (currentStepIndex < static_cast<int>(tutorialOrderList.size())) {
        MoveNextTutorialStep(currentStepIndex);
    } else {
        // Reached when the index equals the list size, for example after entry 3 of four raises it
        // to 4.
        FinishTotalTutorial();
    }
}

void TutorialManager::FinishTotalTutorial() {
    SetActive(notificationPopup, true);
    SetText(notificationText, finishMessage);
    SetActive(startTutorialBtn, false);
    SetActive(finishTutorialBtn, true);
    SetActive(instructionBoard, false);
    // Waiting, not Done: the popup is still up and the gameplay UI stays hidden until EndTutorial.
    SetCurrentTutorialStep(TutorialStep::Waiting);
    ClearFlags();
    ShowClip(false);
}

// The index needs no saving here, as the last CompleteEntry has already stored the list size.
void TutorialManager::EndTutorial() {
    SetActive(container, false);
    SetActive(gameplayUI, true);
    SetCurrentTutorialStep(TutorialStep::Done);
    if (CameraMovement* camera = camMovement.Get()) {
        camera->ResetTouch();
    }
}

void TutorialManager::Skip() {
    // The running entry is stopped first, so that it cannot finish later and push the index past
    // the end.
    StopStep();
    SetActive(gameplayUI, true);
    SetActive(container, false);
    // Storing the list size marks all entries as done, so the next CheckTutorial goes straight to
    // gameplay.
    currentStepIndex = static_cast<int>(tutorialOrderList.size());
    engine::Preferences::SetInt(_tutorialStepSaveKey, currentStepIndex);
    SetCurrentTutorialStep(TutorialStep::Done);
    if (CameraMovement* camera = camMovement.Get()) {
        camera->ResetTouch();
    }
}

void TutorialManager::ResetTutorial() {
    // Changes only the stored value. A running entry and currentStepIndex stay as they are until
    // CheckTutorial reads it again.
    engine::Preferences::SetInt(_tutorialStepSaveKey, 0);
}

void TutorialManager::OnExitPlayingMode() {
    const engine::Node* overlay = container.Get();
    // With the overlay hidden there is no tutorial to break off, and the gameplay UI is left as it
    // is.
    if (overlay == nullptr || !overlay->ActiveSelf()) {
        return;
    }
    // The index is not advanced, so the interrupted entry is offered again after the next load.
    StopStep();
    SetActive(container, false);
    SetActive(gameplayUI, true);
    SetCurrentTutorialStep(TutorialStep::Done);
}

// --- helpers ---

void TutorialManager::StopStep() {
    if (stepTask_) {
        StopCoroutine(stepTask_);
        // The handle is emptied so that a second call finds nothing to stop.
        stepTask_ = {};
    }
}

void TutorialManager::ClearFlags() {
    isCompleteZoom = false;
    isCompleteMoveCam = false;
    isCompletePaint = false;
    isCompleteRotate = false;
}

// Returns the member itself, since CR_TeachStep waits on it by reference. Every step without its
// own case, not just Rotate, gets the rotate flag.
bool& TutorialManager::FlagOf(TutorialStep step) {
    switch (step) {
        case TutorialStep::Zoom:
            return isCompleteZoom;
        case TutorialStep::MoveCam:
            return isCompleteMoveCam;
        case TutorialStep::Paint:
            return isCompletePaint;
        default:
            return isCompleteRotate;
    }
}

const std::string& TutorialManager::MessageOf(TutorialStep step) const {
    switch (step) {
        case TutorialStep::Zoom:
            return zoomMessage;
        case TutorialStep::MoveCam:
            return moveCamMessage;
        case TutorialStep::Paint:
            return paintMessage;
        default:
            return rotateMessage;
    }
}

void TutorialManager::ShowClip(bool shown) {
    SetActive(animationContainer, shown);
}

}  // namespace Kelvane
