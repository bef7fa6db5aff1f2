#pragma once
// The first-run tutorial's overlay, built in code on the game's canvas just above the painting
// screen, with the TutorialManager on its root "Tutorial":
//   "Container"                  the overlay; it takes no touch itself, so the gestures being
//                                taught reach the camera
//     "AnimationContainer"       the model area with the finger markers and their animator
//                                (TutorialClips), taking no touch
//     "InstructionBoard"         a card at the top with the current instruction
//     "NotificationPopup"        modal: a dimmed backdrop and a card with the welcome or finish
//                                text and "StartButton" or "FinishButton"
//     "SkipButton"               at the top right, above everything of the overlay
// The buttons call StartTutorial, EndTutorial and Skip, with the button sound.
#include "engine/core/Node.h"

namespace Kelvane {

class CameraMovement;
class TutorialManager;

class TutorialScreen {
public:
    // `prototype`: the configured tutorial (steps, texts, keys); `gameplayUI` is hidden while
    // the overlay is up.
    static TutorialManager* Build(engine::Node* canvas, const TutorialManager& prototype,
                                  engine::Node* gameplayUI, CameraMovement* camera);
};

}  // namespace Kelvane
