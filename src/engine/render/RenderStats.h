#pragma once
#include <cstdint>

namespace engine {

// What the renderer drew since the start of the last frame (every camera, the interface,
// and captures made during the frame).
struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int renderers = 0;  // mesh renderers drawn, over all cameras
    int culled = 0;     // mesh renderers skipped because they lie outside the camera's view
    int uiCommands = 0;
};

}  // namespace engine
