#include "tutorial/TutorialManager.h"

namespace Kelvane {

TutorialStep TutorialManager::CurrentStepOrDone() {
    return Instance != nullptr ? Instance->CurrentTutorialStep() : TutorialStep::Done;
}

void TutorialManager::Awake() {
    if (Instance == nullptr) {
        Instance = this;
    }
}

void TutorialManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

}  // namespace Kelvane
