#pragma once
// The window and its OpenGL 3.3 core context. Headless runs (SDL_VIDEODRIVER=offscreen)
// get an EGL surface from Mesa, so drawing and reading pixels back work without a display.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct GlContextOptions {
    int width = 540;
    int height = 960;
    bool visible = false;
    std::string title = "Cubepaint";
    // Ask for OpenGL ES 3.0 first (as phones have it); otherwise desktop 3.3 core comes first
    // and ES is the fallback.
    bool preferOpenGlEs = false;
};

class GlContext {
public:
    // nullptr (with an error in the log) when no window or context can be made.
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* Window() const { return window_; }
    void SwapBuffers();
    int DrawableWidth() const;
    int DrawableHeight() const;
    // True for an OpenGL ES context (shaders then use the ES version line).
    bool IsEs() const { return es_; }

    // The live context (the last one created), or nullptr. GPU objects made by the renderer
    // belong to it and are only deleted while it lives. The engine runs one context at a
    // time: destroy the renderer before its context, and a context before making another.
    static GlContext* Current();
    // Distinct for every context made in this process.
    std::uint64_t Id() const { return id_; }
    // The id of the current context, 0 when there is none.
    static std::uint64_t CurrentId();

private:
    GlContext() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    std::uint64_t id_ = 0;
};

}  // namespace engine
