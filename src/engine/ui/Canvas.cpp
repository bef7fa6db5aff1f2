/*
 * Computes how an interface tree maps to the window and keeps the list of enabled canvases.
 * OnEnable and OnDisable maintain that list, and Active hands out a sorted copy, so enabling or
 * disabling a canvas does not disturb a loop over the result.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"

namespace engine {

namespace {
// Never destroyed: a scene torn down during the process's exit (a runtime kept in a static)
// still unregisters its canvases here, whichever static goes first.
std::vector<Canvas*>& Registry() {
    static auto* canvases = new std::vector<Canvas*>();
    return *canvases;
}
}  // namespace

float Canvas::ScaleFactorFor(Vec2 referenceResolution, float match, Vec2 windowSize) {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || windowSize.x <= 0.0f ||
        windowSize.y <= 0.0f) {
        // A window without area gets scale 1, which keeps zero out of the logarithms and out of
        // the division in RootPlacement.
        return 1.0f;
    }
    const float t = Clamp01(match);
    const float logWidth = std::log2(windowSize.x / referenceResolution.x);
    const float logHeight = std::log2(windowSize.y / referenceResolution.y);
    // For a 1080 x 1920 reference in a 2160 x 1920 window the logs are 1 and 0; a match of 0.5
    // gives 2^0.5, about 1.41.
    return std::exp2(Lerp(logWidth, logHeight, t));
}

float Canvas::ExpandScaleFor(Vec2 referenceResolution, Vec2 windowSize) {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || windowSize.x <= 0.0f ||
        windowSize.y <= 0.0f) {
        return 1.0f;
    }
    return std::min(windowSize.x / referenceResolution.x, windowSize.y / referenceResolution.y);
}

float Canvas::ScaleFactor() const {
    const Vec2 window{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return expand ? ExpandScaleFor(referenceResolution, window)
                  : ScaleFactorFor(referenceResolution, matchWidthOrHeight, window);
}

UiPlacement Canvas::RootPlacement() const {
    const float scale = ScaleFactor();
    const Vec2 window{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    UiPlacement p;
    // At scale 0.5 a 540 x 960 window becomes a rect of 1080 x 1920 units.
    p.rect = {Vec2{0.0f}, window / scale};
    p.mapping = {Vec2{0.0f}, Vec2{scale}};
    return p;
}

std::vector<Canvas*> Canvas::Active() {
    std::vector<Canvas*> out = Registry();
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

}  // namespace engine
