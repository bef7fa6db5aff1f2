#pragma once
// The autoplay's round of the first-run tutorial, played through the same touches a player
// gives once the first model is ready:
//   welcome     waits for the welcome popup, taps START
//   each step   reads the step the tutorial teaches and makes its gesture: Zoom a pinch
//               (two fingers spreading), MoveCam a two-finger drag, Paint a press held on
//               the cube the tutorial turned the camera to and a short drag, Rotate a
//               one-finger drag; a Waiting entry is waited out. The step must then give way
//               to the next (screenshot "tutorial.png" of the first step's instruction and
//               demonstration before its gesture)
//   finish      the finish popup's button; the tutorial must then be over (step Done)
// A tutorial that is not shown (finished on an earlier run) ends the round at once.
#include <functional>
#include <string>
#include <vector>

#include "AutoplayScript.h"
#include "tutorial/TutorialStep.h"

namespace Kelvane {

class AutoplayTutorial {
public:
    // `shoot` asks for a screenshot of the next drawn frame under the given name.
    explicit AutoplayTutorial(std::function<void(const std::string&)> shoot);

    // Plans the round the first time it is asked for; true while it still runs.
    bool Play();
    void Poll(engine::InputFrame& frame) { script_.Poll(frame); }
    bool Running() const { return script_.Running(); }
    const std::string& Failure() const { return script_.Failure(); }
    // "tutorial: Zoom, MoveCam, Paint, Rotate, done", or why there was none.
    std::string Summary() const;

private:
    void PlanStep();
    void PlanGesture(TutorialStep step);
    void PlanPaint();

    std::function<void(const std::string&)> shoot_;
    AutoplayScript script_;
    bool played_ = false;
    bool shown_ = false;
    bool shot_ = false;
    std::vector<std::string> completed_;
};

}  // namespace Kelvane
