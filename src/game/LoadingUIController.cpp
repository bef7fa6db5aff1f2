/*
 * Switches the loading overlay with one flag and one coroutine. Show and Hide return early when
 * the flag already matches; otherwise they switch the container, start or stop the dot animation,
 * and set the flag last. Awake goes through Hide, so creation and later hiding share one path.
 */
#include "game/LoadingUIController.h"

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace Kelvane {

void LoadingUIController::Awake() {
    Hide();
}

void LoadingUIController::RemapReferences(const engine::CloneMap& map) {
    container = map.Map(container);
    loadingText = map.Map(loadingText);
}

void LoadingUIController::Show() {
    if (isShowing) {
        return;
    }
    // The panel goes active before the animation starts, because the coroutine ends for good if it
    // finds the label inactive.
    if (engine::Node* panel = container.Get()) {
        panel->SetActive(true);
    }
    // A hide in the middle of a blink leaves the dot behind; the count starts at 0 again, so
    // the label starts from its plain text too.
    if (engine::Text* label = loadingText.Get()) {
        label->text = loadingContent;
    }
    // Overwriting the handle of a running animation would leave nothing to stop it by.
    StopCoroutine(loadingAniCoroutine);
    loadingAniCoroutine = StartCoroutine(CR_LoadingAnimation(0));
    isShowing = true;
}

void LoadingUIController::Hide() {
    if (!isShowing) {
        return;
    }
    StopCoroutine(loadingAniCoroutine);
    loadingAniCoroutine = {};
    if (engine::Node* panel = container.Get()) {
        panel->SetActive(false);
    }
    isShowing = false;
}

engine::Task LoadingUIController::CR_LoadingAnimation(int count) {
    auto labelActive = [this] {
        engine::Text* label = loadingText.Get();
        return label != nullptr && label->GetNode()->ActiveInHierarchy();
    };
    while (labelActive()) {
        co_await engine::WaitForSeconds{0.25};
        // The label may have gone or been hidden during the wait, so it is checked again before
        // the dereference below.
        if (!labelActive()) {
            break;
        }
        engine::Text& label = *loadingText.Get();
        if (count <= 0) {
            label.text += ".";
            count = 1;
        } else {
            label.text = loadingContent;
            count = 0;
        }
    }
}

}  // namespace Kelvane
