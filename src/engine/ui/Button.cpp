/*
 * Turns pointer callbacks into two flags and shows them as a tint on the target graphic. Update
 * applies the tint again every time, so changes to interactable or the colours need no setter.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) {
        targetGraphic = node().GetComponent<Graphic>();
    }
    ApplyTint();
}

// Clears both flags so that a button disabled while held does not come back pressed.
void Button::OnDisable() {
    down_ = false;
    inside_ = false;
    ApplyTint();
}

void Button::Update() {
    ApplyTint();
}

void Button::RemapReferences(const CloneMap& map) {
    targetGraphic = map.Map(targetGraphic);
}

void Button::ApplyTint() {
    if (Graphic* g = targetGraphic.Get()) {
        g->SetTint(!interactable ? disabledColor : IsPressed() ? pressedColor : normalColor);
    }
}

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) {
        onClick.Raise();
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    down_ = true;
    inside_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    down_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

}  // namespace engine
