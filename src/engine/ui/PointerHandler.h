#pragma once
// Interfaces of components that take pointer events from the EventSystem. A hit on a
// raycast-target graphic goes to the nearest handler on the hit node or above it, so a
// button's label or icon passes its presses to the button.
#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
    Vec2 position{0.0f};       // window pixels
    Vec2 pressPosition{0.0f};  // where the press began
    Vec2 delta{0.0f};          // movement since the previous event, pixels
};

// Press, release and click (a release over the handler that took the press).
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // The pointer moved onto or off the handler (its nearest handler under the pointer).
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};

// Dragging: starts once a press has moved past the drag threshold. A drag taken by another
// handler than the press cancels the press, so dragging a list never clicks its cells.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

// The mouse wheel (or a touchpad's scroll) over the handler: `notches` is this frame's
// scroll, positive y away from the user, positive x to the right.
class PointerScrollHandler {
public:
    virtual ~PointerScrollHandler() = default;
    virtual void OnScroll(const PointerEventData&, Vec2 notches) = 0;
};

}  // namespace engine
