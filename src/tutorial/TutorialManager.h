#pragma once
// The first-run tutorial, shown over the painting screen: a welcome popup, then one teaching
// step per entry of tutorialOrderList (an instruction and a looping demonstration clip; the
// step ends when the player has made the gesture once), then a finish popup. The camera and
// the painting controller read CurrentTutorialStep and allow only the gesture being taught.
// The index of the next entry is kept under TutorialStepSaveKey, so an unfinished tutorial
// resumes there at the next model load; skipping or finishing stores the list's length.
//
// A model load, frame by frame:
//   CompleteLoadingModel   CheckTutorial is invoked by name 0.05 s later
//   CheckTutorial          a step task still running from an earlier load is stopped;
//                          unfinished: step Waiting, gameplayUI hidden, the welcome popup
//                          shown; finished (or disabled): overlay hidden, step Done
//   StartTutorial          popup hidden, the board shown, the entry at currentStepIndex runs
// One entry's task (started by MoveNextTutorialStep):
//   Zoom / MoveCam /       frame 0: flags cleared, step set, the board shows its message, the
//   Paint / Rotate         animator's "AniIndex" its clip (Rotate 0, Zoom 1, MoveCam 2, Paint
//                          3); Paint also turns the camera to a remaining cube of the selected
//                          colour and passes at once when there is none
//                          each later frame: ends once the step's flag is set (its event)
//   Waiting                board and clip hidden, step Waiting; ends timeWaiting seconds later
//   Done                   nothing to teach: passed over at once
//   at the end             currentStepIndex + 1 stored, then the next entry or the finish popup
// The back button (ExitPlayingMode) while the overlay is up stops the task, hides the overlay
// and sets step Done, so the catalogue is never covered; the stored index stays, and the next
// model load greets the player again.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "tutorial/TutorialStep.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace Kelvane {

class CameraMovement;

class TutorialManager final : public engine::ComponentT<TutorialManager> {
public:
    static TutorialManager* Instance() { return _instance; }
    // The step of the running tutorial, or Done while no tutorial manager exists.
    static TutorialStep CurrentStepOrDone();

    const std::string& TutorialStepSaveKey() const { return _tutorialStepSaveKey; }
    void SetTutorialStepSaveKey(std::string key) { _tutorialStepSaveKey = std::move(key); }
    TutorialStep CurrentTutorialStep() const { return _currenttutorialStep; }
    void SetCurrentTutorialStep(TutorialStep step) { _currenttutorialStep = step; }

    std::string FirstLoadGameKey = "FirstLoadGameKey";
    bool enableTuroial = true;
    std::vector<TutorialStep> tutorialOrderList;
    int currentStepIndex = 0;
    float timeWaiting = 1;
    bool isCompleteZoom = false;
    bool isCompleteMoveCam = false;
    bool isCompletePaint = false;
    bool isCompleteRotate = false;

    engine::Handle<engine::Node> container;   // the whole overlay
    engine::Handle<engine::Node> gameplayUI;  // hidden while the overlay is up
    engine::Handle<engine::Node> notificationPopup;
    engine::Handle<engine::Text> notificationText;
    engine::Handle<engine::Node> startTutorialBtn;
    engine::Handle<engine::Node> finishTutorialBtn;
    engine::Handle<engine::Node> instructionBoard;
    engine::Handle<engine::Text> instructionText;
    engine::Handle<engine::Node> animationContainer;
    engine::Handle<engine::Animator> animator;  // its integer "AniIndex" picks the clip
    engine::Handle<CameraMovement> camMovement;
    // Given by the scene; nothing reads them.
    engine::Handle<engine::Node> welcomeBoard;
    engine::Handle<engine::Node> skipBtn;

    std::string welcomeMessage = "Welcome to tutorial!";
    std::string zoomMessage = "Pinch to zoom";
    std::string moveCamMessage = " Swipe to move camera";
    std::string paintMessage = "Hold and darg to paint";
    std::string rotateMessage = "Swipe to rotate camera";
    std::string finishMessage = "Well done! You are completed tutorial!";

    static constexpr const char* kAniIndex = "AniIndex";
    // The clip each taught step shows.
    static int ClipOf(TutorialStep step);

    void CheckTutorial();
    // The start button.
    void StartTutorial();
    // The finish button.
    void EndTutorial();
    // The skip control: the tutorial ends for good.
    void Skip();
    // The next CheckTutorial starts from the first entry again.
    void ResetTutorial();
    void MoveNextTutorialStep(int index);
    void CheckEndTutorial();
    void FinishTotalTutorial();

    void OnCompleteZoomTutorial() { isCompleteZoom = true; }
    void OnCompleteMoveCamTutorial() { isCompleteMoveCam = true; }
    void OnCompleteRotateTutorial() { isCompleteRotate = true; }
    void OnCompletePaintTutorial() { isCompletePaint = true; }
    void OnCompleteLoadingModel();
    void OnExitPlayingMode();

    // A newer manager replaces an older one at once; subscribes its handlers.
    void Awake() override;
    // The overlay starts hidden.
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    static inline TutorialManager* _instance = nullptr;

    engine::Task CR_TutorialZoom();
    engine::Task CR_TutorialMoveCam();
    engine::Task CR_TutorialPaint();
    engine::Task CR_TutorialRotate();
    engine::Task CR_TeachStep(TutorialStep step);
    engine::Task CR_WaitingNextStep(float delay);
    void CompleteEntry();
    void ClearFlags();
    bool& FlagOf(TutorialStep step);
    const std::string& MessageOf(TutorialStep step) const;
    void StopStep();
    void ShowClip(bool shown);
    void Subscribe(bool on);

    std::string _tutorialStepSaveKey = "TUTORIAL_STEP_SAVE_KEY";
    TutorialStep _currenttutorialStep = TutorialStep::Zoom;
    engine::Coroutine stepTask_;
};

}  // namespace Kelvane
