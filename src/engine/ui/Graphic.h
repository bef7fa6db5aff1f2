#pragma once
// Base of every widget that draws: a colour, a tint set by its controls (a button's pressed
// look) and whether it takes the pointer.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiWalk.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether the pointer can hit it; a hit makes IsPointerOverUI true and reaches the
    // nearest pointer handler on this node or above.
    bool raycastTarget = true;

    // Multiplies `color` when drawing; buttons set it for their pressed and disabled looks.
    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }
    Color DrawColor() const;

    // Adds this frame's draw commands for the widget at `visit`.
    virtual void Emit(UiDrawList& list, const UiVisit& visit) = 0;

private:
    Color tint_ = Color::White();
};

}  // namespace engine
