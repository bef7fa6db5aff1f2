#pragma once
// Connects the interface to a Runtime's frame:
//   BeforeUpdate  the draw list of the previous frame is cleared; pointer events are handled
//   Render        every active canvas adds its widgets' draw commands to UiDrawList::Current()
//                 in painter's order (canvases by sortOrder, nodes parent first, siblings in
//                 order). Install the UiSystem before the renderer adds its Render hook, so
//                 the list is complete when the renderer draws it.
// It must not outlive the Runtime it was installed on.
#include "engine/core/Runtime.h"
#include "engine/core/UiDrawList.h"

namespace engine {

class UiSystem {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Clears `list` and fills it with this frame's interface.
    static void Paint(UiDrawList& list);

private:
    Runtime& runtime_;
    int beforeUpdateHook_;
    int renderHook_;
};

}  // namespace engine
