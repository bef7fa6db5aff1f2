#pragma once
// A clickable widget. Its target graphic (by default a graphic on the same node) takes the
// normal, pressed or disabled tint; onClick is raised by a click (press and release on the
// button) while the button is interactable.
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button final : public ComponentT<Button>, public PointerPressHandler {
public:
    Event<> onClick;
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Handle<Graphic> targetGraphic;

    // Held down with the pointer still over it.
    bool IsPressed() const { return down_ && inside_; }
    // Raises onClick as a click would (nothing when not interactable or not active).
    void Click();

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnPointerEnter() override { inside_ = true; }
    void OnPointerExit() override { inside_ = false; }

private:
    void ApplyTint();

    bool down_ = false;
    bool inside_ = false;
};

}  // namespace engine
