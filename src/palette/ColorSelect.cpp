#include "palette/ColorSelect.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "painting/ColorController.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

// The colour group the painting controller has selected; null (with a log line) when there
// is no game or no selection yet.
ColorController* SelectedGroup() {
    PlayerController* player = GameManager::Player();
    engine::Node* group = player ? player->currentColorObject.Get() : nullptr;
    auto* colors = group ? group->GetComponent<ColorController>() : nullptr;
    if (colors == nullptr) {
        engine::Log::Info("Colour picker: no colour group is selected");
    }
    return colors;
}

}  // namespace

void ColorSelect::ChangeColor() {
    const engine::Image* swatch = node().GetComponent<engine::Image>();
    ColorController* group = SelectedGroup();
    if (swatch != nullptr && group != nullptr) {
        group->ChangeColor(false, swatch->color);
        GameManager::Player()->SaveProgressThrottled();
    }
}

void ColorSelect::ChangeColorDefault() {
    if (ColorController* group = SelectedGroup()) {
        group->ChangeColor(true, engine::Color::Clear());
        GameManager::Player()->SaveProgressThrottled();
    }
}

}  // namespace Kelvane
