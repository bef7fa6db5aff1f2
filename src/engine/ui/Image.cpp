/*
 * Turns an image into at most one draw command. Emit finds the pixel rect, stops when the clip
 * hides it, and has BuildCommand fill in colour, texture, fill and corners. The clip is applied
 * last, so fill and corner radius are worked out from the whole rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

namespace {

void SpriteUvs(const Sprite& sprite, Vec2& uvMin, Vec2& uvMax) {
    const auto w = static_cast<float>(sprite.texture->Width());
    const auto h = static_cast<float>(sprite.texture->Height());
    uvMin = {sprite.x / w, sprite.y / h};
    uvMax = {(sprite.x + sprite.width) / w, (sprite.y + sprite.height) / h};
}

// Keeps `amount` of the rect and of its texture coordinates along one axis.
void CutFill(int axis, bool fromEnd, float amount, UiDrawCommand& c) {
    const auto a = static_cast<glm::length_t>(axis);
    const float pixels = (c.max[a] - c.min[a]) * amount;
    const float uvs = (c.uvMax[a] - c.uvMin[a]) * amount;
    // Position and texture are cut by the same share, so the sprite is cropped and not squeezed: 0
    // to 200 at 0.25 becomes 150 to 200 from the end, with coordinates 0..1 becoming 0.75..1.
    if (fromEnd) {
        c.min[a] = c.max[a] - pixels;
        c.uvMin[a] = c.uvMax[a] - uvs;
    } else {
        c.max[a] = c.min[a] + pixels;
        c.uvMax[a] = c.uvMin[a] + uvs;
    }
}

}  // namespace

bool Image::BuildCommand(const UiRect& pixels, float pixelScale, UiDrawCommand& out) const {
    const Color c = DrawColor();
    if (c.a <= 0.0f || pixels.Empty()) {
        return false;
    }
    out = UiDrawCommand{};
    out.min = pixels.min;
    out.max = pixels.max;
    out.color = c;
    if (sprite && sprite->texture) {
        out.texture = sprite->texture;
        SpriteUvs(*sprite, out.uvMin, out.uvMax);
    }
    if (type == ImageType::Filled) {
        const float amount = Clamp01(fillAmount);
        if (amount <= 0.0f) {
            return false;
        }
        CutFill(fillMethod == FillMethod::Horizontal ? 0 : 1, fillOrigin == FillOrigin::End, amount, out);
    }
    const Vec2 size = out.max - out.min;
    // Comes after the fill cut, so the radius is at most half the shorter side that is left: 5 for
    // a bar cut to 10 by 20.
    out.cornerRadius = std::clamp(cornerRadius * pixelScale, 0.0f, 0.5f * std::min(size.x, size.y));
    return true;
}

void Image::Emit(UiDrawList& list, const UiVisit& visit) {
    const UiRect pixels = visit.placement.PixelRect();
    if (visit.clip.Hides(pixels)) {
        return;
    }
    const Vec2 s = visit.placement.mapping.scale;
    UiDrawCommand command;
    if (BuildCommand(pixels, std::min(s.x, s.y), command)) {
        visit.clip.ApplyTo(command);
        list.Add(command);
    }
}

}  // namespace engine
