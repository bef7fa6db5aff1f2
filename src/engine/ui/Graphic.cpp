/*
 * Multiplies colour and tint channel by channel, so a tint's alpha also fades.
 */
#include "engine/ui/Graphic.h"

namespace engine {

Color Graphic::DrawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

}  // namespace engine
