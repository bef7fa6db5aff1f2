#pragma once
// The renderer of a GL context: draws scenes through cameras and the interface list on top.
// One renderer exists per context; Camera::Render reaches it through Current().
//
// A frame (RenderFrame, or the Runtime's Render hook installed by AttachTo):
//   every enabled camera without a target texture, in increasing depth order, draws the
//   active scene on the screen (the first one clears it; with no camera the screen is
//   cleared to black); then UiDrawList::Current() is drawn over it and emptied.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/UiDrawList.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiPass.h"

namespace engine {

class Camera;
class Runtime;

class Renderer {
public:
    // nullptr (with an error in the log) when the shaders do not build on this context.
    static std::unique_ptr<Renderer> Create(GlContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Current();

    // Draws the camera's scene through it into its target texture, or the screen.
    bool Render(Camera& camera);
    // Draws `list` over the screen (Screen::Width() x Screen::Height()).
    void DrawUi(const UiDrawList& list);
    // A whole frame on the screen, see above; `scene` is the scene whose cameras draw.
    void RenderFrame(const Scene& scene);

    // Renders every frame of `runtime` in its Render phase, then swaps the window's buffers
    // when `swapBuffers` is set. Returns the hook id (Runtime::RemoveHook takes it).
    int AttachTo(Runtime& runtime, bool swapBuffers = true);

    // Counts since the start of the last frame; captures made in between add to them.
    const RenderStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

    // Reads the screen's back buffer (what this frame drew so far) into `into` from (x, y).
    bool ReadScreenPixels(Texture& into, int x = 0, int y = 0);

    GpuResources& Resources() { return gpu_; }

    // Called after a camera has drawn, while what it drew is still bound for reading, with
    // the drawn size in pixels (a clip recorder reads it back here, before the interface is
    // drawn over it). Returns an id for RemoveCameraHook.
    using CameraHook = std::function<void(Camera&, int width, int height)>;
    int AddCameraHook(CameraHook hook);
    void RemoveCameraHook(int id);

private:
    explicit Renderer(GlContext& context) : context_(context) {}
    bool Init(std::string& error);
    void Clear(const Camera& camera);
    void CheckErrors(const char* where);

    GlContext& context_;
    GpuResources gpu_;
    ScenePass scenePass_;
    UiPass uiPass_;
    RenderStats stats_;
    std::vector<Camera*> frameCameras_;
    std::vector<std::pair<int, CameraHook>> cameraHooks_;
    int nextCameraHook_ = 1;
    std::int64_t frames_ = 0;
    Renderer* previous_ = nullptr;
};

}  // namespace engine
