/*
 * Ties the interface to the runtime's frame: one hook empties the shared draw list and processes
 * pointer events, the other refills the list from the active canvases. The destructor removes both
 * hooks by their stored ids, and event state is reset at both ends of the object's life.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"

namespace engine {

UiSystem::UiSystem(Runtime& runtime)
    : runtime_(runtime),
      beforeUpdateHook_(runtime.AddHook(FramePhase::BeforeUpdate,
                                        [] {
                                            UiDrawList::Current().Clear();
                                            EventSystem::Process();
                                        })),
      renderHook_(runtime.AddHook(FramePhase::Render, [] { Paint(UiDrawList::Current()); })) {
    EventSystem::Reset();
}

UiSystem::~UiSystem() {
    runtime_.RemoveHook(beforeUpdateHook_);
    runtime_.RemoveHook(renderHook_);
    EventSystem::Reset();
}

void UiSystem::Paint(UiDrawList& list) {
    // Cleared here too, so painting twice in a frame does not add every widget twice.
    list.Clear();
    for (const Canvas* canvas : Canvas::Active()) {
        WalkCanvas(*canvas, [&list](const UiVisit& v) {
            for (const auto& c : v.node.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g != nullptr && g->Enabled()) {
                    g->Emit(list, v);
                }
            }
        });
    }
}

}  // namespace engine
