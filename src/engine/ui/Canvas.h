#pragma once
// The root of an interface tree. It lays out a reference resolution (portrait 1080 x 1920 by
// default) scaled to the window: the scale blends, in log space, between matching the
// window's width (matchWidthOrHeight 0) and its height (1), as a canvas scaler does; or,
// with expand, it is the smaller of the two, so the whole reference area fits in any window
// and the canvas grows along the window's longer side. The canvas rect is the window in
// reference units, so anchors follow the window's shape.
//
// Enabled canvases are kept in a registry so the event system and the painter need not walk
// the whole scene (a voxel model has thousands of nodes).
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas final : public ComponentT<Canvas> {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    bool expand = false;  // when set, matchWidthOrHeight is not used
    // Canvases with a higher order are drawn later and take the pointer first.
    int sortOrder = 0;

    // Window pixels per reference unit for the current window size.
    float ScaleFactor() const;
    static float ScaleFactorFor(Vec2 referenceResolution, float match, Vec2 windowSize);
    static float ExpandScaleFor(Vec2 referenceResolution, Vec2 windowSize);
    // The canvas rect (origin at the window's bottom-left, in reference units) and its mapping.
    UiPlacement RootPlacement() const;

    // Enabled canvases, in drawing order (sortOrder, then the order they were enabled).
    static std::vector<Canvas*> Active();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
