/*
 * Picks the draw colour: the block's "_Color", else the material's, else white.
 */
#include "engine/core/MeshRenderer.h"

namespace engine {

Color MeshRenderer::EffectiveColor() const {
    if (block_.HasColor(kColorProperty)) {
        return block_.GetColor(kColorProperty);
    }
    return sharedMaterial ? sharedMaterial->color : Color::White();
}

}  // namespace engine
