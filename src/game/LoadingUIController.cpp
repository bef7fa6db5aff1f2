#include "game/LoadingUIController.h"

#include "engine/core/Scene.h"

namespace Kelvane {

void LoadingUIController::Awake() {
    Hide();
}

void LoadingUIController::RemapReferences(const engine::CloneMap& map) {
    container = map.Map(container);
}

void LoadingUIController::Show() {
    if (isShowing) {
        return;
    }
    if (engine::Node* panel = container.Get()) {
        panel->SetActive(true);
    }
    isShowing = true;
}

void LoadingUIController::Hide() {
    if (!isShowing) {
        return;
    }
    if (engine::Node* panel = container.Get()) {
        panel->SetActive(false);
    }
    isShowing = false;
}

}  // namespace Kelvane
