/*
 * Plays the tutorial in a simulated game scene and checks what it shows and stores. A test starts
 * the scene with a list of steps, opens a model, presses the tutorial's buttons and raises the
 * events that real gestures would raise, stepping the runtime after an action so that waiting
 * tasks can react. Progress is an index into the step list, kept both in the manager and in the
 * preferences, which is how it outlives a restart. The manager, the player state and the
 * preferences are shared statics, so a restart has to reset them explicitly.
 */
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include "camera/CameraMovement.h"
#include "catalogue/CatalogueScene.h"
#include "engine/core/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "game/TutorialClips.h"
#include "painting/ColorController.h"

using namespace Kelvane;

namespace {

// With four entries a stored index of 4 lies past the last step and means the tutorial is over.
const std::string kFourSteps = R"(["Zoom", "MoveCam", "Paint", "Rotate"])";

bool Shown(const engine::Handle<engine::Node>& node) {
    // A node counts as shown only if its ancestors are active too, so hiding the container hides
    // what is inside it.
    return node.Get() != nullptr && node->ActiveInHierarchy();
}

// The event a step waits for.
const engine::Event<>& EventOf(TutorialStep step) {
    // The default covers Rotate but would also answer for Waiting and Done, which have no gesture,
    // so pass only the four gesture steps.
    switch (step) {
        case TutorialStep::Zoom:
            return CameraMovement::CompleteZoomTutorial;
        case TutorialStep::MoveCam:
            return CameraMovement::CompleteMoveCamTutorial;
        case TutorialStep::Paint:
            return PlayerController::CompletePaintTutorial;
        default:
            return CameraMovement::CompleteRotateTutorial;
    }
}

// The game scene with a catalogue of one pack of three free models and the tutorial
// configured with `steps` (a JSON list), stepped at 0.1 s a frame.
struct Tutorial : CatalogueScene {
    void Start(const std::string& steps = kFourSteps) {
        // The configuration has to be in place before Build creates the scene from it. It stays in
        // the fixture, so the Build in Restart uses the same steps.
        extraConfig = R"("tutorial": {"tutorialOrderList": )" + steps + "},";
        Build({3});
    }
    static TutorialManager& T() { return *TutorialManager::Instance(); }
    // Opens the model of the cell and waits for the tutorial's check 0.05 s after the load.
    void OpenModel(int model) {
        // Open returns once the model has loaded, and the extra 0.1 s frame carries time past the
        // delayed check.
        Open(CatalogueCell(-1, model));
        runtime->Step();
    }
    void Press(const engine::Handle<engine::Node>& button) {
        button->GetComponent<engine::Button>()->Click();
        runtime->Step();
    }
    void Perform(TutorialStep step) {
        // Raises the event itself instead of simulating touches, so a test can also send a gesture
        // that the current step does not wait for.
        EventOf(step).Raise();
        runtime->Step();
    }
    bool Greets() const {
        // The Waiting step alone does not prove a greeting, since the closing message and a
        // configured pause report it as well. The buttons and the text tell them apart.
        return T().CurrentTutorialStep() == TutorialStep::Waiting && Shown(T().notificationPopup) &&
               Shown(T().startTutorialBtn) && !Shown(T().finishTutorialBtn) && !Shown(T().instructionBoard) &&
               T().notificationText->text == T().welcomeMessage && !Shown(T().gameplayUI);
    }
    // The default of -1 separates a key that was never written from a stored first step, which is
    // 0.
    int Stored() const { return engine::Preferences::GetInt("TUTORIAL_STEP_SAVE_KEY", -1); }
    // The game started again: the preferences read back from their file, a new scene.
    void Restart() {
        // The old scene goes first, then the preferences are read again, so only what reached the
        // file survives. The statics outlive the runtime within one test process and would make
        // the new scene look as if a model were already being played.
        runtime.reset();
        engine::Preferences::Reload();
        PlayerController::isPlay = false;
        PlayerController::currentModel.Reset();
        CharacterSelectManager::hasSelect = false;
        Model::currentData.reset();
        Build({3});
    }
};

}  // namespace

TEST_F(Tutorial, AFirstRunGreetsThePlayerAfterTheLoadAndAllowsNoGesture) {
    Start();
    EXPECT_FALSE(Shown(T().container)) << "hidden until a model has loaded";
    // Uses Open rather than OpenModel in order to look at the frame between the load and the
    // delayed check.
    Open(CatalogueCell(-1, 0));
    EXPECT_FALSE(Shown(T().container)) << "the check comes 0.05 s after the load";
    runtime->Step();
    EXPECT_TRUE(Greets());
    EXPECT_EQ(T().notificationText->text, "Welcome to tutorial!");
    EXPECT_EQ(engine::Preferences::GetInt("FirstLoadGameKey", 0), 1);
    EXPECT_EQ(Stored(), 0);
}

TEST_F(Tutorial, EachStepShowsItsTextAndClipAndEndsOnlyWithItsOwnGesture) {
    Start();
    OpenModel(0);
    Press(T().startTutorialBtn);
    struct Row {
        TutorialStep step;
        const char* text;
        int clip;
    };
    // The clip numbers do not follow the step order: Zoom plays clip 1 and Rotate clip 0.
    const Row rows[] = {{TutorialStep::Zoom, "Pinch to zoom", 1},
                        {TutorialStep::MoveCam, " Swipe to move camera", 2},
                        {TutorialStep::Paint, "Hold and darg to paint", 3},
                        {TutorialStep::Rotate, "Swipe to rotate camera", 0}};
    const ColorController* selected = Player().currentColorObject->GetComponent<ColorController>();
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(T().CurrentTutorialStep(), row.step) << i;
        EXPECT_EQ(T().instructionText->text, row.text) << i;
        EXPECT_TRUE(Shown(T().instructionBoard) && Shown(T().animationContainer)) << i;
        EXPECT_EQ(T().animator->GetInteger("AniIndex"), row.clip) << i;
        EXPECT_EQ(T().animator->CurrentState(), TutorialClips::kStates[row.clip]) << i;
        if (row.step == TutorialStep::Paint) {
            EXPECT_EQ(Player().cubeFound.Get(), selected->listCubeRemains.front().Get())
                << "the paint step points at a remaining cube of the selected colour";
            EXPECT_EQ(engine::Camera::Main()->orthographicSize, T().camMovement->viewAfterFindCube)
                << "and turns the camera to it";
        }
        // The three other gestures come first, while this step still waits. If one of them ended
        // it, the index would already have moved before its own gesture is raised.
        for (const Row& other : rows) {
            if (other.step != row.step) {
                Perform(other.step);
            }
        }
        EXPECT_EQ(T().currentStepIndex, i) << "another gesture leaves step " << i;
        Perform(row.step);
        EXPECT_EQ(T().currentStepIndex, i + 1);
        // Progress is stored after each step, not only at the end, and reaches 4 after the last
        // one.
        EXPECT_EQ(Stored(), i + 1);
    }
    EXPECT_TRUE(Shown(T().finishTutorialBtn) && !Shown(T().startTutorialBtn) &&
                !Shown(T().animationContainer));
    EXPECT_EQ(T().notificationText->text, "Well done! You are completed tutorial!");
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Waiting);
    // The index is already past the list here, yet the step stays Waiting until the closing
    // message is dismissed.
    Press(T().finishTutorialBtn);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Done);
    EXPECT_FALSE(Shown(T().container));
    EXPECT_TRUE(Shown(T().gameplayUI));

    Leave();
    OpenModel(1);
    EXPECT_FALSE(Shown(T().container)) << "a finished tutorial shows nothing";
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Done);
}

TEST_F(Tutorial, AnUnfinishedTutorialResumesAtItsStepAfterARestart) {
    Start();
    OpenModel(0);
    Press(T().startTutorialBtn);
    Perform(TutorialStep::Zoom);
    EXPECT_EQ(T().instructionText->text, " Swipe to move camera");
    Restart();
    // One finished step gives index 1, read back from the file. The greeting does not change it,
    // so pressing start continues with the second entry.
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(engine::Preferences::GetInt("FirstLoadGameKey", 0), 1);
    OpenModel(0);
    EXPECT_TRUE(Greets()) << "the welcome first";
    Press(T().startTutorialBtn);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::MoveCam) << "then the step it stopped at";
}

TEST_F(Tutorial, SkippingEndsItForGoodAndAllowsEverything) {
    Start();
    OpenModel(0);
    Press(T().startTutorialBtn);
    Press(T().skipBtn);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Done);
    EXPECT_FALSE(Shown(T().container));
    EXPECT_TRUE(Shown(T().gameplayUI));
    // Skipping stores the index past the last entry, the same value that finishing leaves, so a
    // later load shows nothing.
    EXPECT_EQ(Stored(), 4);
    Perform(TutorialStep::Zoom);
    EXPECT_EQ(T().currentStepIndex, 4) << "the skipped step's task is gone";
    Restart();
    OpenModel(1);
    EXPECT_FALSE(Shown(T().container)) << "not after a restart either";
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Done);
}

TEST_F(Tutorial, ResetStartsFromTheFirstEntryAtTheNextLoad) {
    Start();
    OpenModel(0);
    // The skip button is used straight from the greeting here, without starting the first step.
    Press(T().skipBtn);
    T().ResetTutorial();
    // The reset is stored at once, but the greeting appears only when another model is loaded.
    EXPECT_EQ(Stored(), 0);
    Leave();
    OpenModel(1);
    EXPECT_TRUE(Greets());
    Press(T().startTutorialBtn);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Zoom);
}

// A load while a step waits (the previous model changed for another) greets again; the step
// task of the earlier load is gone, so one gesture advances the index once.
TEST_F(Tutorial, ASecondLoadLeavesOneStepTask) {
    Start();
    OpenModel(0);
    Press(T().startTutorialBtn);
    CharacterManager::SetCurrentCharacterIndex(1);
    // Changes the model without going back through the catalogue, so the Zoom step is still
    // waiting when the new load begins.
    Player().ChangeModel();
    ASSERT_TRUE(runtime->RunUntil([] { return PlayerController::isPlay; }, 100));
    runtime->Step();
    EXPECT_TRUE(Greets());
    Press(T().startTutorialBtn);
    Perform(TutorialStep::Zoom);
    // A task left over from the first load would answer the same event and could push the index to
    // 2.
    EXPECT_EQ(T().currentStepIndex, 1);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::MoveCam);
}

TEST_F(Tutorial, BackDuringTheTutorialUncoversTheCatalogueAndTheNextLoadGreetsAgain) {
    Start();
    OpenModel(0);
    Press(T().startTutorialBtn);
    Perform(TutorialStep::Zoom);
    Leave();
    EXPECT_FALSE(Shown(T().container));
    EXPECT_TRUE(Shown(Player().selectUI));
    // Done here means that no step is running, not that the tutorial is complete: the stored index
    // is still 1, and the next load resumes from it.
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Done);
    Perform(TutorialStep::MoveCam);
    EXPECT_EQ(Stored(), 1) << "no step runs behind the catalogue";
    OpenModel(1);
    EXPECT_TRUE(Greets());
    Press(T().startTutorialBtn);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::MoveCam);
}

// Entries that teach nothing: a pause of timeWaiting, a Done entry passed over, and the paint
// step when the selected colour has no cube left to point at.
TEST_F(Tutorial, EntriesWithoutAGestureGoOnByThemselves) {
    assets["p0/m0_0"] = BuildModelTemplate(ModelShape({1, 3}, 3, 0, {{0, 0}}));
    Start(R"(["Waiting", "Zoom", "Done", "Paint", "Rotate"])");
    OpenModel(0);
    Press(T().startTutorialBtn);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Waiting);
    EXPECT_FALSE(Shown(T().instructionBoard) || Shown(T().animationContainer));
    // Eight frames are 0.8 s, or 0.9 s with the frame inside Press, which is short of the 1 s
    // pause. Three more frames take it past the end.
    runtime->Run(8);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Waiting) << "still within timeWaiting (1 s)";
    runtime->Run(3);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Zoom);
    EXPECT_EQ(Stored(), 1);

    // The colour must be chosen before the gesture, because the step after Zoom is settled within
    // the same Perform.
    Player().ChangeColorIndex(0, true, false);  // a colour with nothing left to paint
    Perform(TutorialStep::Zoom);
    EXPECT_EQ(T().CurrentTutorialStep(), TutorialStep::Rotate) << "Done and Paint are passed over";
    // The index runs from Zoom at 1 past Done at 2 and Paint at 3 to Rotate at 4. In this list of
    // five, 4 is a step still to do and not the end.
    EXPECT_EQ(Stored(), 4);
    Perform(TutorialStep::Rotate);
    EXPECT_TRUE(Shown(T().finishTutorialBtn));
}

// The clips are animations: their fingers move while a clip plays.
TEST_F(Tutorial, EachClipMovesItsFingers) {
    Start();
    engine::Animator& clips = *T().animator;
    engine::Node& area = *T().animationContainer;
    // No model is opened in this test, so the container is still hidden and has to be activated by
    // hand along with the area inside it.
    T().container->SetActive(true);
    area.SetActive(true);
    // Returns a copy of the position, so a value taken earlier does not move along with the
    // finger.
    const auto at = [&](const char* finger) {
        return area.Find(finger)->GetComponent<engine::RectTransform>()->anchoredPosition;
    };
    for (int clip = 0; clip < 4; ++clip) {
        clips.SetInteger(TutorialManager::kAniIndex, clip);
        // Gives the animator a few frames to enter the new state before the first position is
        // taken.
        runtime->Run(5);
        ASSERT_EQ(clips.CurrentState(), TutorialClips::kStates[clip]);
        const engine::Vec2 a = at("FingerA");
        const float apart = glm::distance(a, at("FingerB"));
        runtime->Run(8);
        EXPECT_GT(glm::distance(a, at("FingerA")), 20.0f) << TutorialClips::kStates[clip];
        // Clip 1 belongs to the Zoom step. Moving both fingers the same way would pass the check
        // above, so here the gap between them must grow too.
        if (clip == 1) {
            EXPECT_GT(glm::distance(at("FingerA"), at("FingerB")), apart + 40.0f) << "a pinch spreads";
        }
    }
}
