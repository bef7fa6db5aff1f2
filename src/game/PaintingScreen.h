#pragma once
// The game's interface, built in code: one canvas (portrait reference 1080 x 1920) holding
// the catalogue screen's root, the painting screen and the loading overlay.
//
// The painting screen, for a phone held upright:
//   top left     the back button
//   top centre   the remaining-count display: a swatch in the selected colour and the count
//   bottom       the numbered palette, a horizontal recycling scroll list of round buttons
//                (named "ColorScroll", as the screen flow expects)
//   above it     the control that opens the colour picker, at the right; the picker panel
//                itself (124 entries in a grid) starts hidden above the palette; at the
//                left the bomb and the magnifier buttons, each with a count badge at its
//                top right (shown by the inventories while the count is above 0) and a
//                highlight ring (the bomb's is on while a bomb is armed)
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameConfig.h"
#include "game/LoadingUIController.h"

namespace Kelvane {

class ScrollViewController;

// A booster's button with its badge (the node the inventory shows and hides), the count in it
// and the highlight ring behind the button.
struct BoosterButton {
    engine::Button* button = nullptr;
    engine::Node* badge = nullptr;
    engine::Text* count = nullptr;
    engine::Image* highlight = nullptr;
};

struct PaintingScreen {
    engine::Node* canvas = nullptr;
    engine::Node* selectUI = nullptr;    // root of the catalogue screen
    engine::Node* gameplayUI = nullptr;  // root of the painting screen; starts hidden
    engine::Node* remainCubeContainer = nullptr;
    engine::Text* numberCube = nullptr;
    engine::Image* imgCube = nullptr;
    engine::Node* colorNumberScrollView = nullptr;  // the palette's scroll list node
    ScrollViewController* palette = nullptr;
    engine::Node* colorScrollView = nullptr;  // the picker panel
    ScrollViewController* picker = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* pickerButton = nullptr;  // opens and closes the picker
    BoosterButton bomb;
    BoosterButton magnifier;
    LoadingUIController* loading = nullptr;

    static PaintingScreen Build(engine::Scene& scene, const GameConfig& config);
};

}  // namespace Kelvane
