/*
 * Paints one palette button and keeps its ring, outline and digit colour in step with the button's
 * colour. The selection event reaches each enabled button, which compares the new index with its
 * own and turns its ring on or off. Number, colour and index come from the palette: the scroll
 * cell callbacks look it up on placement, then pass binding and unbinding on to it.
 */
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

// Dark digits on light colours, white on dark ones.
engine::Color NumberColorOn(engine::Color background) {
    return ColorButtonController::IsLight(background) ? engine::Color(0.12f, 0.12f, 0.14f, 1.0f)
                                                      : engine::Color::White();
}

}  // namespace

// The weights add up to 1, so a grey of 0.6 counts as light and one of 0.5 as dark; pure green
// (0.7152) is light, pure red (0.2126) dark. Alpha is ignored.
bool ColorButtonController::IsLight(engine::Color color) {
    // Relative luminance of the sRGB values.
    return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b > 0.55f;
}

void ColorButtonController::RefreshHighlightOutline() {
    engine::Image* outline = highlightOutline.Get();
    if (outline == nullptr) {
        return;
    }
    const engine::Image* ring = highlightImg.Get();
    // Reads the ring's active flag and colour, so callers change the ring first and call this
    // last.
    outline->GetNode()->SetActive(ring != nullptr && ring->GetNode()->ActiveSelf() && IsLight(ring->color));
}

void ColorButtonController::HighLight() {
    engine::Image* ring = highlightImg.Get();
    if (ring == nullptr) {
        return;
    }
    ring->GetNode()->SetActive(true);
    if (engine::Image* image = btnImg.Get()) {
        // The ring takes its colour anew each time it is shown, in case the button's image was
        // recoloured directly.
        ring->color = image->color;
    }
    RefreshHighlightOutline();
}

void ColorButtonController::UnHighlight() {
    if (engine::Image* ring = highlightImg.Get()) {
        ring->GetNode()->SetActive(false);
    }
    RefreshHighlightOutline();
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
    RefreshHighlightOutline();
}

void ColorButtonController::OnChangeCurrentEvent(int current) {
    if (current == index_) {
        HighLight();
    } else {
        UnHighlight();
    }
}

void ColorButtonController::OnEnable() {
    // The event is static and outlives the button, hence the matching removal in OnDisable. A
    // change missed while disabled is made up when the palette binds the cell again.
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
    highlightOutline = map.Map(highlightOutline);
    palette_ = map.Map(palette_);
}

void ColorButtonController::ScrollCellPlaced(engine::ScrollList& list) {
    // Has to run before the first ScrollCellIndex; without a palette on the list's node the cell
    // stays unbound.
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
