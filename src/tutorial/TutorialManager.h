#pragma once
// The first-run tutorial's single instance and the step it is teaching, which the camera and
// the painting controller read to allow only the gesture being taught. So far it holds the
// instance and the step; the steps' flow, texts and saved progress come with the tutorial.
#include "engine/core/Component.h"
#include "tutorial/TutorialStep.h"

namespace Kelvane {

class TutorialManager final : public engine::ComponentT<TutorialManager> {
public:
    static TutorialManager* Instance() { return _instance; }
    // The step of the running tutorial, or Done while no tutorial manager exists.
    static TutorialStep CurrentStepOrDone();

    TutorialStep CurrentTutorialStep() const { return _currenttutorialStep; }
    void SetCurrentTutorialStep(TutorialStep step) { _currenttutorialStep = step; }

    // A newer manager replaces an older one at once.
    void Awake() override;
    void OnDestroy() override;

private:
    static inline TutorialManager* _instance = nullptr;

    TutorialStep _currenttutorialStep = TutorialStep::Zoom;
};

}  // namespace Kelvane
