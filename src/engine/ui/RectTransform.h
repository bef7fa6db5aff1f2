#pragma once
// The layout of one interface node: a rectangle placed inside its parent's rectangle.
//
// The anchors (0..1 of the parent rect) give the region the rect follows; with anchorMin ==
// anchorMax the rect keeps its size, otherwise it stretches with the parent. sizeDelta is the
// size beyond the anchor region, anchoredPosition the offset of the pivot from the anchor
// reference point (the anchor region's point at `pivot`). Units are the canvas's reference
// units (see Canvas). The node's local scale (x, y) scales the rect and its children about
// the pivot, so tweens can grow or shrink a widget without moving its layout.
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform final : public ComponentT<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Sets the anchors to one point and the size to `size` (a widget that keeps its size).
    void SetFixed(Vec2 anchor, Vec2 size, Vec2 position = Vec2{0.0f});
    // Makes the rect fill its parent, inset by `inset` units on each side.
    void SetStretch(float inset = 0.0f);

    // This rect in its parent's local units, given the parent's rect in those units.
    UiRect RectIn(const UiRect& parentRect) const;
    // The mapping of this node's local units, given its parent's mapping and its own rect
    // (applies the node's local scale about the pivot).
    UiMapping MappingIn(const UiMapping& parentMapping, const UiRect& rect) const;

    // The rect in window pixels and in its own local units, found by walking up to the canvas.
    UiRect PixelRect() const;
    UiRect LocalRect() const;
    // Window pixels per local unit of this node.
    Vec2 PixelScale() const;
};

// Where an interface node sits: its rect in local units and how those map to pixels.
struct UiPlacement {
    UiRect rect;
    UiMapping mapping;
    UiRect PixelRect() const { return mapping.ToPixels(rect); }
};

// The placement of `node` under its canvas (walks up the hierarchy). A node without a canvas
// above it is placed in a pixel-sized root rect covering the window.
UiPlacement PlaceNode(const Node& node);
// The placement of a child node given its parent's placement.
UiPlacement PlaceChild(const Node& child, const UiPlacement& parent);

}  // namespace engine
