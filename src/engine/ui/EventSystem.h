#pragma once
// Pointer events of the interface, from engine::Input's primary pointer.
//
// Per frame (Process, run before Update):
//   press frame:    the top-most raycast target under the pointer is found (later siblings
//                   and higher canvases on top); its nearest press handler gets OnPointerDown
//                   and its nearest drag handler is remembered
//   held frames:    past kDragThreshold pixels from the press the drag handler gets
//                   OnBeginDrag (cancelling the press if that went elsewhere), then OnDrag
//                   whenever the pointer moves
//   release frame:  OnPointerUp; OnPointerClick when the pointer is still over the handler
//                   that took the press; OnEndDrag
//   any frame:      a turn of the mouse wheel goes to the nearest scroll handler under the
//                   pointer (OnScroll)
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class Graphic;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;  // pixels

    // True when a raycast-target widget lies under the pointer (the camera leaves such
    // presses alone).
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(Vec2 pixel);
    // Raycast targets under a point, top-most first.
    static std::vector<Graphic*> RaycastAll(Vec2 pixel);
    static Graphic* Raycast(Vec2 pixel);

    // Runs one frame of pointer handling (the UiSystem's hook calls it).
    static void Process();
    // Forgets the press, drag and hover in progress.
    static void Reset();
    // The component holding the current press, or null.
    static Component* PressTarget();
    static bool IsDragging();
};

}  // namespace engine
