#pragma once
// On each swatch of the colour picker and on its default button. A swatch shows the selected
// colour group in the swatch's colour (the colour of the image on the swatch's own node);
// the default button gives the group its true colour back.
#include "engine/core/Component.h"

namespace Kelvane {

class ColorSelect final : public engine::ComponentT<ColorSelect> {
public:
    // The swatch's click action.
    void ChangeColor();
    // The default button's click action.
    void ChangeColorDefault();
};

}  // namespace Kelvane
