#pragma once
// An axis-aligned rectangle of the interface: in window pixels (origin bottom-left) or in a
// rect's local reference units, as the caller says.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    // Half-open on the top-right edge, so two rects that share an edge never both hold a point.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    UiRect Intersect(const UiRect& o) const {
        return {glm::max(min, o.min), glm::max(glm::max(min, o.min), glm::min(max, o.max))};
    }
    bool Overlaps(const UiRect& o) const { return !Intersect(o).Empty(); }
};

// Maps a rect's local reference units to window pixels: pixel = offset + local * scale.
// Interface rects are never rotated, so a uniform scale and an offset describe the mapping.
struct UiMapping {
    Vec2 offset{0.0f};
    Vec2 scale{1.0f};

    Vec2 ToPixels(Vec2 local) const { return offset + local * scale; }
    Vec2 ToLocal(Vec2 pixels) const { return (pixels - offset) / scale; }
    UiRect ToPixels(const UiRect& r) const { return {ToPixels(r.min), ToPixels(r.max)}; }
};

}  // namespace engine
