#pragma once
// The catalogue screen's widgets, built in code under the painting screen's "SelectUI" root
// (portrait reference 1080 x 1920), and the popup panel on the canvas above every screen.
//
//   top          the title
//   below it     the pack-tab bar: a horizontal recycling list of pill tabs, the chosen one
//                filled in the accent colour
//   middle       the model lists (all models, one per pack, the coloured models): vertical
//                grids of three rounded cards per line, each with the model's picture, its
//                name, a lock badge over the picture while locked and, in the coloured list,
//                a round delete button in the card's corner
//   bottom       the view bar with the two view buttons (all models / my models)
//
// The popup: a dimmed full-screen panel with a card holding the message, the watch-ad
// button (or its unavailable stand-in), the delete button and a close button.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {
class Button;
}

namespace Kelvane {

class CharacterSelectManager;
class PopUpController;

struct CatalogueScreen {
    CharacterSelectManager* manager = nullptr;  // on the SelectUI node
    PopUpController* popup = nullptr;
    engine::Node* packCroll = nullptr;
    engine::Node* selectBar = nullptr;
    engine::Button* allButton = nullptr;      // shows the model lists
    engine::Button* coloredButton = nullptr;  // shows the coloured models

    // `selectUI` is the catalogue root; the popup goes last under `canvas`.
    static CatalogueScreen Build(engine::Node* selectUI, engine::Node* canvas);
};

}  // namespace Kelvane
