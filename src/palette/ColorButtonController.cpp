#include "palette/ColorButtonController.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "painting/PlayerController.h"
#include "palette/ScrollViewController.h"

namespace Kelvane {

namespace {

// Dark digits on light colours, white on dark ones (relative luminance of sRGB values).
engine::Color NumberColorOn(engine::Color background) {
    const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
    return luminance > 0.55f ? engine::Color(0.12f, 0.12f, 0.14f, 1.0f) : engine::Color::White();
}

}  // namespace

void ColorButtonController::HighLight() {
    engine::Image* ring = highlightImg.Get();
    if (ring == nullptr) {
        return;
    }
    ring->GetNode()->SetActive(true);
    if (engine::Image* image = btnImg.Get()) {
        ring->color = image->color;
    }
}

void ColorButtonController::UnHighlight() {
    if (engine::Image* ring = highlightImg.Get()) {
        ring->GetNode()->SetActive(false);
    }
}

void ColorButtonController::SetColor(engine::Color newColor) {
    if (engine::Image* image = btnImg.Get()) {
        image->color = newColor;
    }
    if (engine::Image* ring = highlightImg.Get()) {
        ring->color = newColor;
    }
    if (engine::Text* number = indexText.Get()) {
        number->color = NumberColorOn(newColor);
    }
}

void ColorButtonController::OnChangeCurrentEvent(int current) {
    if (current == index_) {
        HighLight();
    } else {
        UnHighlight();
    }
}

void ColorButtonController::OnEnable() {
    PlayerController::ChangeCurrentColorEvent.Subscribe(this, &ColorButtonController::OnChangeCurrentEvent);
}

void ColorButtonController::OnDisable() {
    PlayerController::ChangeCurrentColorEvent.Unsubscribe(this, &ColorButtonController::OnChangeCurrentEvent);
}

void ColorButtonController::RemapReferences(const engine::CloneMap& map) {
    button = map.Map(button);
    btnImg = map.Map(btnImg);
    indexText = map.Map(indexText);
    highlightImg = map.Map(highlightImg);
    palette_ = map.Map(palette_);
}

void ColorButtonController::ScrollCellPlaced(engine::ScrollList& list) {
    palette_ = list.GetNode()->GetComponent<ScrollViewController>();
}

void ColorButtonController::ScrollCellIndex(int index) {
    if (ScrollViewController* palette = palette_.Get()) {
        palette->BindButton(*this, index);
    }
}

void ColorButtonController::ScrollCellReset() {
    if (ScrollViewController* palette = palette_.Get()) {
        palette->UnbindButton(*this);
    }
}

}  // namespace Kelvane
