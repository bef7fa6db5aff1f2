#pragma once
// The tutorial's four demonstration clips: looping animator states that move finger markers
// over the model area, chosen by the animator's integer "AniIndex" (any-state transitions):
//   0 "Rotate"   one finger sweeps across in an arc (orbit)
//   1 "Zoom"     two fingers start together and spread apart (pinch)
//   2 "MoveCam"  two fingers side by side slide across together (pan)
//   3 "Paint"    one finger presses, rests, then drags while the cells it passes fill in
// Each clip fades its markers in, moves them, and fades them out before it starts over.
#include "engine/core/Node.h"

namespace engine {
class Animator;
}

namespace Kelvane {

class TutorialClips {
public:
    static constexpr const char* kStates[] = {"Rotate", "Zoom", "MoveCam", "Paint"};

    // Adds the markers under `area` (which fills the model area and takes no touch) and an
    // animator on it with the four clips; returns the animator.
    static engine::Animator* Build(engine::Node* area);
};

}  // namespace Kelvane
