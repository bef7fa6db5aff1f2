#include "engine/render/GlContext.h"

#include <SDL.h>
#include "engine/render/Gl.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

void RequestContext(bool es) {
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

GlContext* gCurrent = nullptr;
std::uint64_t gNextId = 1;

}  // namespace

GlContext* GlContext::Current() {
    return gCurrent;
}

std::uint64_t GlContext::CurrentId() {
    return gCurrent != nullptr ? gCurrent->id_ : 0;
}

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        Log::Error("GlContext: window size must be positive, got " + std::to_string(options.width) + "x" +
                   std::to_string(options.height));
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("GlContext: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<GlContext> result(new GlContext());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    // The preferred kind first, then the other: a device with only OpenGL ES still gets a
    // context. A browser has only OpenGL ES 3.0 (WebGL 2).
#ifdef __EMSCRIPTEN__
    for (bool es : {true}) {
#else
    for (bool es : {options.preferOpenGlEs, !options.preferOpenGlEs}) {
#endif
        RequestContext(es);
        result->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                           SDL_WINDOWPOS_UNDEFINED, options.width, options.height, flags);
        if (result->window_ == nullptr) {
            continue;
        }
        result->context_ = SDL_GL_CreateContext(result->window_);
        if (result->context_ != nullptr) {
            result->es_ = es;
            break;
        }
        SDL_DestroyWindow(result->window_);
        result->window_ = nullptr;
    }
    if (result->context_ == nullptr) {
        Log::Error(std::string("GlContext: cannot create an OpenGL 3.3 or ES 3.0 context: ") +
                   SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(result->window_, result->context_);
    // Vsync is a preference: the offscreen driver has no display to wait for.
    SDL_GL_SetSwapInterval(options.visible ? 1 : 0);
    result->id_ = gNextId++;
    gCurrent = result.get();
    Log::Info(std::string("GlContext: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return result;
}

GlContext::~GlContext() {
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

int GlContext::DrawableWidth() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return width;
}

int GlContext::DrawableHeight() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return height;
}

}  // namespace engine
