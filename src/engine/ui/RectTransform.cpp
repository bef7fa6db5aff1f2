/*
 * Places interface nodes from the top down: PlaceNode gathers the ancestors below the nearest
 * canvas, then PlaceChild applies RectIn and MappingIn at each level. A rect stays in unscaled
 * local units; the local scale goes into the mapping alone. PixelRect, LocalRect and PixelScale
 * each repeat the whole walk and keep no result.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetFixed(Vec2 anchor, Vec2 size, Vec2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::SetStretch(float inset) {
    anchorMin = Vec2{0.0f};
    anchorMax = Vec2{1.0f};
    anchoredPosition = Vec2{0.0f};
    // The inset comes off both sides: with 10 in a parent 400 wide and the pivot at 0.5, the rect
    // is 380 wide, from 10 to 390.
    sizeDelta = Vec2{-2.0f * inset};
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
    const Vec2 parentSize = parentRect.Size();
    const Vec2 anchorLow = parentRect.min + anchorMin * parentSize;
    const Vec2 anchorHigh = parentRect.min + anchorMax * parentSize;
    const Vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    const Vec2 low = pivotPoint - size * pivot;
    return {low, low + size};
}

UiMapping RectTransform::MappingIn(const UiMapping& parentMapping, const UiRect& rect) const {
    const Vec3& s = node().LocalScale();
    if (s.x == 1.0f && s.y == 1.0f) {
        return parentMapping;
    }
    // local' = pivotPoint + (local - pivotPoint) * s, then the parent's mapping.
    const Vec2 scale{s.x, s.y};
    const Vec2 pivotPoint = rect.min + rect.Size() * pivot;
    UiMapping m;
    m.scale = parentMapping.scale * scale;
    // Keeps the pivot in place: for a pivot at 100 and scale 0.5 the offset grows by 50, and 100 *
    // 0.5 + 50 is 100 again.
    m.offset = parentMapping.offset + parentMapping.scale * (pivotPoint - pivotPoint * scale);
    return m;
}

UiPlacement PlaceChild(const Node& child, const UiPlacement& parent) {
    const auto* rt = child.GetComponent<RectTransform>();
    // Without a RectTransform the parent's placement passes through, and the node's own local
    // scale is not applied.
    if (rt == nullptr) {
        return parent;
    }
    UiPlacement p;
    p.rect = rt->RectIn(parent.rect);
    p.mapping = rt->MappingIn(parent.mapping, p.rect);
    return p;
}

UiPlacement PlaceNode(const Node& node) {
    std::vector<const Node*> chain;
    const Canvas* canvas = nullptr;
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        if ((canvas = n->GetComponent<Canvas>()) != nullptr) {
            break;
        }
        chain.push_back(n);
    }
    UiPlacement p;
    if (canvas != nullptr) {
        p = canvas->RootPlacement();
    } else {
        p.rect = {Vec2{0.0f},
                  Vec2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
    }
    // The chain starts at the node, so it is walked backwards: each rect needs its parent's rect
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = PlaceChild(**it, p);
    }
    return p;
}

UiRect RectTransform::PixelRect() const {
    return PlaceNode(node()).PixelRect();
}

UiRect RectTransform::LocalRect() const {
    return PlaceNode(node()).rect;
}

Vec2 RectTransform::PixelScale() const {
    return PlaceNode(node()).mapping.scale;
}

}  // namespace engine
