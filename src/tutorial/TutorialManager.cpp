#include "tutorial/TutorialManager.h"

#include "engine/core/Scene.h"

namespace Kelvane {

TutorialStep TutorialManager::CurrentStepOrDone() {
    return _instance != nullptr ? _instance->CurrentTutorialStep() : TutorialStep::Done;
}

void TutorialManager::Awake() {
    if (_instance != nullptr && _instance != this) {
        engine::DestroyImmediate(_instance);
    }
    _instance = this;
}

void TutorialManager::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

}  // namespace Kelvane
