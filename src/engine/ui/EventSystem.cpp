/*
 * Turns the mouse state into hover, press, drag, click and scroll callbacks on components. Process
 * raycasts once, updates the hover, then hands over to BeginPress, ContinuePress or EndPress, and
 * treats the wheel separately. What must last between frames sits in a single PointerState, shared
 * by the whole program. Its targets are handles that are resolved again before use, because a
 * callback may destroy a component.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiWalk.h"

namespace engine {

namespace {

struct PointerState {
    Handle<Component> press;
    Handle<Component> drag;
    Handle<Component> hover;
    bool dragging = false;
    bool pressed = false;
    Vec2 pressPosition{0.0f};
    Vec2 lastPosition{0.0f};
};

PointerState& State() {
    static PointerState s;
    return s;
}

// The nearest enabled component implementing H on `node` or above it.
template <class H>
Component* NearestHandler(const Node* node) {
    // Walks up the parents, so a press on a label inside a button reaches the button; a disabled
    // handler is passed over and the search goes on.
    for (const Node* n = node; n != nullptr; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            if (dynamic_cast<H*>(c.get()) != nullptr && c->IsActiveAndEnabled()) {
                return c.get();
            }
        }
    }
    return nullptr;
}

template <class H>
H* As(const Handle<Component>& h) {
    return dynamic_cast<H*>(h.Get());
}

void UpdateHover(Component* now) {
    PointerState& s = State();
    // Enter and exit are sent only on a change. Either side may be null, when the pointer comes
    // from or goes to empty space.
    if (s.hover == now) {
        return;
    }
    if (auto* old = As<PointerPressHandler>(s.hover)) {
        old->OnPointerExit();
    }
    s.hover = now;
    if (auto* h = dynamic_cast<PointerPressHandler*>(now)) {
        h->OnPointerEnter();
    }
}

void BeginPress(const Node* hitNode, const PointerEventData& e) {
    PointerState& s = State();
    s.pressed = true;
    s.dragging = false;
    s.pressPosition = e.position;
    s.press = NearestHandler<PointerPressHandler>(hitNode);
    s.drag = NearestHandler<PointerDragHandler>(hitNode);
    if (auto* h = As<PointerPressHandler>(s.press)) {
        h->OnPointerDown(e);
    }
}

void ContinuePress(const PointerEventData& e) {
    PointerState& s = State();
    auto* drag = As<PointerDragHandler>(s.drag);
    // Small jitters stay a press: from (100, 100), a pointer at (106, 108) is exactly 10 pixels
    // away and starts the drag.
    if (drag != nullptr && !s.dragging &&
        glm::distance(e.position, s.pressPosition) >= EventSystem::kDragThreshold) {
        s.dragging = true;
        drag->OnBeginDrag(e);
        // When another component takes the drag, the press ends with OnPointerUp and its handle is
        // cleared, so EndPress sends it no click. A component handling both keeps its press.
        if (s.press.Get() != s.drag.Get()) {
            if (auto* press = As<PointerPressHandler>(s.press)) {
                press->OnPointerUp(e);
            }
            s.press.Reset();
        }
    }
    if (s.dragging && e.delta != Vec2{0.0f}) {
        // Resolved again because OnBeginDrag may have destroyed the handler.
        if (auto* d = As<PointerDragHandler>(s.drag)) {
            d->OnDrag(e);
        }
    }
}

void EndPress(Component* over, const PointerEventData& e) {
    PointerState& s = State();
    if (auto* press = As<PointerPressHandler>(s.press)) {
        // Decided before OnPointerUp runs, while the handle still refers to the component that was
        // pressed.
        const bool click = over == s.press.Get();
        press->OnPointerUp(e);
        // The release handler may have destroyed the target.
        if (auto* still = As<PointerPressHandler>(s.press); click && still != nullptr) {
            still->OnPointerClick(e);
        }
    }
    if (s.dragging) {
        if (auto* d = As<PointerDragHandler>(s.drag)) {
            d->OnEndDrag(e);
        }
    }
    s.press.Reset();
    s.drag.Reset();
    s.dragging = false;
    s.pressed = false;
}

}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 pixel) {
    std::vector<Graphic*> hits;
    for (const Canvas* canvas : Canvas::Active()) {
        WalkCanvas(*canvas, [&](const UiVisit& v) {
            if (!v.clip.Allows(pixel) || !v.placement.PixelRect().Contains(pixel)) {
                return;
            }
            for (const auto& c : v.node.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g != nullptr && g->raycastTarget && g->Enabled()) {
                    hits.push_back(g);
                }
            }
        });
    }
    // Canvases were walked in drawing order, so reversing the hits puts the top-most first.
    return {hits.rbegin(), hits.rend()};
}

Graphic* EventSystem::Raycast(Vec2 pixel) {
    const std::vector<Graphic*> hits = RaycastAll(pixel);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverUI(Vec2 pixel) {
    return Raycast(pixel) != nullptr;
}

bool EventSystem::IsPointerOverUI() {
    return IsPointerOverUI(Input::MousePosition());
}

void EventSystem::Process() {
    PointerState& s = State();
    PointerEventData e;
    e.position = Input::MousePosition();
    e.delta = e.position - s.lastPosition;
    const Graphic* hit = Raycast(e.position);
    const Node* hitNode = hit != nullptr ? hit->GetNode() : nullptr;
    Component* over = NearestHandler<PointerPressHandler>(hitNode);
    UpdateHover(over);
    // The frame of the press only begins it; holding or releasing is handled from the next Process
    // on, so even a very short press gets both its down and its up.
    if (Input::GetMouseButtonDown(0)) {
        e.pressPosition = e.position;
        BeginPress(hitNode, e);
    } else if (s.pressed) {
        e.pressPosition = s.pressPosition;
        if (Input::GetMouseButton(0)) {
            ContinuePress(e);
        } else {
            EndPress(over, e);
        }
    }
    // The wheel goes to the nearest scroll handler under the pointer, pressed or not.
    if (const Vec2 notches = Input::MouseScrollDelta(); notches != Vec2{0.0f}) {
        if (auto* scroll =
                dynamic_cast<PointerScrollHandler*>(NearestHandler<PointerScrollHandler>(hitNode))) {
            scroll->OnScroll(e, notches);
        }
    }
    s.lastPosition = e.position;
}

// Drops the state silently: no up, exit or end-of-drag callback is sent.
void EventSystem::Reset() {
    State() = PointerState{};
}

Component* EventSystem::PressTarget() {
    return State().press.Get();
}

bool EventSystem::IsDragging() {
    return State().dragging;
}

}  // namespace engine
