#pragma once
// The first-run tutorial's single instance. So far it holds the current step that painting
// and the camera gate on; the steps' panels and their progress come with the tutorial.
// While no tutorial manager exists every gated operation behaves as in step Done.
#include "engine/core/Component.h"
#include "tutorial/TutorialStep.h"

namespace Kelvane {

class TutorialManager final : public engine::ComponentT<TutorialManager> {
public:
    static inline TutorialManager* Instance = nullptr;

    TutorialStep currentTutorialStep = TutorialStep::Done;
    TutorialStep CurrentTutorialStep() const { return currentTutorialStep; }

    // The step of the running tutorial manager, or Done when there is none.
    static TutorialStep CurrentStepOrDone();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kelvane
