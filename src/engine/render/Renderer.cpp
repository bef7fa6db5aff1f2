/*
 * Puts a frame together: on-screen cameras are picked and sorted by depth, each draws through the
 * scene pass, and the interface list goes on top. Render handles one camera, from binding its
 * target to running the hooks, and RenderFrame calls it in a loop. The scene and interface passes
 * share one GPU resource cache and one set of counters. Create builds the shaders, so the GL
 * context has to be current by then.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Gl.h"

#include <string_view>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

Renderer* gCurrent = nullptr;
// Freed meshes and textures leave the GPU this often, in frames.
constexpr std::int64_t kSweepInterval = 120;

}  // namespace

Renderer* Renderer::Current() {
    return gCurrent;
}

std::unique_ptr<Renderer> Renderer::Create(GlContext& context) {
    std::unique_ptr<Renderer> renderer(new Renderer(context));
    std::string error;
    if (!renderer->Init(error)) {
        Log::Error("Renderer: " + error);
        return nullptr;
    }
    // Renderers chain through previous_: destroying the current one puts its predecessor back. A
    // failed Init returns before this point, so the earlier renderer stays current.
    renderer->previous_ = gCurrent;
    gCurrent = renderer.get();
    return renderer;
}

Renderer::~Renderer() {
    if (gCurrent == this) {
        gCurrent = previous_;
    }
}

bool Renderer::Init(std::string& error) {
    if (!scenePass_.Init(context_.IsEs(), gpu_, error) || !uiPass_.Init(context_.IsEs(), error)) {
        return false;
    }
    CheckErrors("set-up");
    return true;
}

void Renderer::CheckErrors(const char* where) {
#ifdef __EMSCRIPTEN__
    // In a browser glGetError waits for the GPU process to catch up, a stall of the whole
    // frame; only the set-up is checked, and the browser reports WebGL errors itself.
    if (std::string_view(where) != "set-up") {
        return;
    }
#endif
    // GL can hold several error flags and glGetError clears one per call, so the loop runs until
    // none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        Log::Error(std::string("Renderer: GL error ") + std::to_string(error) + " in " + where);
    }
}

void Renderer::Clear(const Camera& camera) {
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            // glClear obeys the depth mask: with depth writes off, the old depth values would
            // survive the clear.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

bool Renderer::Render(Camera& camera) {
    if (camera.targetTexture) {
        // A target that cannot be bound ends the call before the clear, so no hook runs either.
        if (!camera.targetTexture->Bind()) {
            return false;
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, camera.PixelWidth(), camera.PixelHeight());
    Clear(camera);
    if (const Scene* scene = camera.GetScene()) {
        scenePass_.Draw(*scene, camera, gpu_, stats_);
    }
    // Hooks run before framebuffer 0 is bound again, so a readback sees this camera's target. A
    // hook removed by another one during the loop is still called this time, since the loop walks
    // the copy.
    if (!cameraHooks_.empty()) {
        // A copy: a hook may remove itself.
        const auto hooks = cameraHooks_;
        for (const auto& [id, hook] : hooks) {
            hook(camera, camera.PixelWidth(), camera.PixelHeight());
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("Render");
    return true;
}

void Renderer::DrawUi(const UiDrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    uiPass_.Draw(list, Screen::Width(), Screen::Height(), gpu_, stats_);
    CheckErrors("DrawUi");
}

void Renderer::RenderFrame(const Scene& scene) {
    stats_ = {};
    std::vector<Camera*>& cameras = frameCameras_;
    cameras.clear();
    for (Camera* camera : Camera::AllCameras()) {
        if (!camera->targetTexture && camera->GetScene() == &scene) {
            cameras.push_back(camera);
        }
    }
    // Insertion sort: stable, and no allocation for the few cameras there are.
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        // The strict comparison leaves equal depths in the order AllCameras gave them: 1, 0, 0
        // becomes 0, 0, 1 with the two zeros not swapped.
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) {
            std::swap(cameras[j], cameras[j - 1]);
        }
    }
    if (cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::Width(), Screen::Height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras) {
        Render(*camera);
    }
    UiDrawList& list = UiDrawList::Current();
    DrawUi(list);
    list.Clear();
    if (++frames_ % kSweepInterval == 0) {
        gpu_.Sweep();
    }
}

int Renderer::AttachTo(Runtime& runtime, bool swapBuffers) {
    // The lambda holds this renderer and a reference to the runtime, so the hook must not run
    // after either is gone. The active scene is looked up every frame, so changing scenes needs no
    // new hook.
    return runtime.AddHook(FramePhase::Render, [this, &runtime, swapBuffers] {
        RenderFrame(runtime.ActiveScene());
        if (swapBuffers) {
            context_.SwapBuffers();
        }
    });
}

int Renderer::AddCameraHook(CameraHook hook) {
    const int id = nextCameraHook_++;
    cameraHooks_.emplace_back(id, std::move(hook));
    return id;
}

void Renderer::RemoveCameraHook(int id) {
    // Ids count upwards and are not handed out again, so an old id removes nothing.
    std::erase_if(cameraHooks_, [id](const auto& entry) { return entry.first == id; });
}

bool Renderer::ReadScreenPixels(Texture& into, int x, int y) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ReadFramebufferPixels(into, x, y, context_.DrawableWidth(), context_.DrawableHeight());
}

}  // namespace engine
