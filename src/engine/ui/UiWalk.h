#pragma once
// Walks an interface tree in painter's order: a node before its children, siblings in order,
// so whatever is visited later is drawn above and takes the pointer first.
#include <functional>

#include "engine/core/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// The pixel clip in force at a node; inactive when nothing above it clips.
struct UiClip {
    bool active = false;
    UiRect rect;

    bool Allows(Vec2 pixel) const { return !active || rect.Contains(pixel); }
    bool Hides(const UiRect& pixels) const { return active && !rect.Overlaps(pixels); }
    void ApplyTo(UiDrawCommand& command) const;
};

struct UiVisit {
    const Node& node;
    UiPlacement placement;
    UiClip clip;
    float canvasScale;  // pixels per reference unit of the canvas, without node scales
};

// Visits every node active in the hierarchy under the canvas node, the canvas node first.
void WalkCanvas(const Canvas& canvas, const std::function<void(const UiVisit&)>& visit);

}  // namespace engine
