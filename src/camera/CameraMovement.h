#pragma once
// The main camera's controller. So far this holds the zoom-threshold events the colour
// groups listen to; orbit, zoom, pan and the paint-or-camera test come with the camera.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kelvane {

class CameraMovement final : public engine::ComponentT<CameraMovement> {
public:
    // The view crossed into the near range (numbers shown); raised only when it has a handler.
    static inline engine::Event<> ZoomIn;
    // The view crossed into the far range; same convention.
    static inline engine::Event<> ZoomOut;
};

}  // namespace Kelvane
