#include "engine/platform/Application.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

// web/library.js: copies the data folder into the page's persistent storage; hands the
// page the time a frame took (for its measurements).
extern "C" void cubepaint_persist();
extern "C" void cubepaint_frame_time(double milliseconds);
#endif

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/MobileServices.h"
#include "engine/platform/ScriptInputSource.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/render/GlContext.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr double kDefaultStep = 1.0 / 30.0;

double SimulatedStep() {
    const int fps = Time::TargetFrameRate();
    return fps > 0 ? 1.0 / fps : kDefaultStep;
}

}  // namespace

Application::Application(AppOptions options, AppConfig config)
    : options_(std::move(options)), config_(std::move(config)) {}

Application::~Application() {
    Input::SetSource(nullptr);

    // Jobs and transfers call back into the game; they end before anything else does.
    MobileServices::Clear();
    // The interface hooks into the runtime; the scene's GPU objects belong to the context.
    ui_.reset();
    runtime_.reset();
    renderer_.reset();
    gl_.reset();
    if (sdlStarted_) {
        SDL_Quit();
    }
    if (options_.headless) {
        // A later windowed run in this process must not stay offscreen.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
}

int Application::Main(int argc, const char* const* argv, AppConfig config) {
    const std::string program = argc > 0 ? argv[0] : "cubepaint";
    std::string error;
    auto options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::cerr << program << ": " << error << "\n"
                  << "run '" << program << " --help' for the options\n";
        return kExitUsage;
    }
    if (options->help) {
        std::cout << AppOptions::Usage(program);
        return kExitOk;
    }
#ifdef __EMSCRIPTEN__
    return RunInBrowser(std::make_unique<Application>(std::move(*options), std::move(config)));
#else
    const auto finish = config.finish;
    int code = kExitFailure;
    {
        Application app(std::move(*options), std::move(config));
        code = app.Run();
    }
    return finish ? finish(code) : code;
#endif
}

void Application::BrowserFrame(void* arg) {
    auto* app = static_cast<Application*>(arg);
#ifdef __EMSCRIPTEN__
    const double start = emscripten_get_now();
    const bool more = app->Frame();
    cubepaint_frame_time(emscripten_get_now() - start);
    if (more) {
        return;
    }
    emscripten_cancel_main_loop();
#else
    if (app->Frame()) {
        return;
    }
#endif
    const auto finish = app->config_.finish;
    int code = app->ExitCode();
    delete app;
    if (finish) {
        code = finish(code);
    }
    Log::Info("the run ended with status " + std::to_string(code));
}

int Application::RunInBrowser(std::unique_ptr<Application> app) {
#ifdef __EMSCRIPTEN__
    if (!app->Start()) {
        const auto finish = app->config_.finish;
        app.reset();
        return finish ? finish(kExitFailure) : kExitFailure;
    }
    // 0 frames per second: the browser's animation frames; false: main returns now. The
    // application deletes itself in its last frame.
    emscripten_set_main_loop_arg(BrowserFrame, app.release(), 0, false);
    return kExitOk;
#else
    return app->Run();
#endif
}

bool Application::Open() {
    return PrepareFiles() && OpenSurface() && StartEngine();
}

bool Application::PrepareFiles() {
#ifdef __EMSCRIPTEN__
    // Kept for the rest of the page's life: saves made while tearing down count too.
    FileSystem::SetPersistentChangeListener([] { cubepaint_persist(); });
#endif
    if (!options_.dataDir.empty()) {
        if (!FileSystem::CreateDirectories(options_.dataDir)) {
            Log::Error("cannot create the data folder " + options_.dataDir);
            return false;
        }
        FileSystem::SetPersistentDataPath(options_.dataDir);
    }
    if (!options_.scriptPath.empty()) {
        std::string error;
        input_ = ScriptInputSource::Load(options_.scriptPath, error);
        if (!input_) {
            Log::Error(error);
            return false;
        }
    }
    return true;
}

bool Application::OpenSurface() {
#ifdef __EMSCRIPTEN__
    // The canvas fills the page; the window takes its size in CSS pixels (the drawable is
    // that times the device pixel ratio).
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1.0 && cssHeight >= 1.0) {
        options_.width = static_cast<int>(cssWidth);
        options_.height = static_cast<int>(cssHeight);
    }
#endif
    if (options_.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // The Android back key arrives as a key event instead of ending the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    gl_ = GlContext::Create({.width = options_.width,
                             .height = options_.height,
                             .visible = !options_.headless,
                             .title = config_.title});
    if (!gl_) {
        return false;
    }
    if (!options_.headless) {
        SDL_SetWindowResizable(gl_->Window(), SDL_TRUE);
    }
    UpdateScreenSize();
    return true;
}

bool Application::StartEngine() {
    renderer_ = Renderer::Create(*gl_);
    if (!renderer_) {
        return false;
    }
    if (!input_) {
        auto live = std::make_shared<SdlInputSource>(config_.liveInput);
        live->SetWindow(gl_->Window());
        liveInput_ = live.get();
        input_ = std::move(live);
    }
    runtime_ = std::make_unique<Runtime>(options_.Simulated() ? SimulatedStep() : 0.0);
    // The interface paints its list in the Render phase before the renderer draws it.
    ui_ = std::make_unique<UiSystem>(*runtime_);
    renderer_->AttachTo(*runtime_, false);
#ifdef __EMSCRIPTEN__
    MobileServices::InstallBrowser(*runtime_);
#else
    MobileServices::InstallDesktop(*runtime_);
#endif
    Input::SetSource(input_);
    return true;
}

void Application::UpdateScreenSize() {
    Screen::SetSize(gl_->DrawableWidth(), gl_->DrawableHeight());
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(gl_->Window());
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(dpi);
    }
}

void Application::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreenSize();
        }
        // The platform may end a program in the background or one that is terminating
        // without another frame: what must be kept is kept now, not at the next Step.
        if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
            runtime_->Pause(event.type == SDL_APP_WILLENTERBACKGROUND);
            continue;
        }
        if (event.type == SDL_APP_TERMINATING) {
            runtime_->Quit();
            return;
        }
        if (liveInput_ != nullptr) {
            liveInput_->Enqueue(event);
        } else if (event.type == SDL_QUIT) {
            // Scripted runs still end when their window is closed.
            runtime_->Quit();
        }
    }
}

void Application::Pace(double frameStart) const {
    const int fps = Time::TargetFrameRate();
    if (fps <= 0) {
        return;
    }
    const double wait = frameStart + 1.0 / fps - Time::RealtimeSinceStartup();
    if (wait > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

bool Application::WriteScreenshots(std::int64_t frame) {
    bool ok = true;
    for (const ScreenshotRequest& request : options_.screenshots) {
        if (request.frame != frame) {
            continue;
        }
        Texture picture(Screen::Width(), Screen::Height(), TextureFormat::RGB8);
        if (!renderer_->ReadScreenPixels(picture) || !SavePng(picture, request.path)) {
            Log::Error("screenshot of frame " + std::to_string(frame) + " could not be written to " +
                       request.path);
            ok = false;
            continue;
        }
        Log::Info("screenshot of frame " + std::to_string(frame) + " written to " + request.path);
    }
    return ok;
}

bool Application::Start() {
    if (!Open()) {
        return false;
    }
    const std::string first = config_.setup ? config_.setup(*runtime_) : std::string();
    if (!first.empty()) {
        runtime_->LoadSceneNow(first);
        // The Runtime names the scene only when a builder of that name exists.
        if (runtime_->ActiveScene().Name() != first) {
            return false;
        }
    }
    return true;
}

bool Application::Frame() {
    const double frameStart = Time::RealtimeSinceStartup();
    PumpEvents();
    if (runtime_->HasQuit()) {
        return false;
    }
    if (options_.Simulated()) {
        runtime_->SetFixedStep(SimulatedStep());
    }
    runtime_->Step();
    ++framesRun_;
    ok_ = WriteScreenshots(framesRun_) && ok_;
    gl_->SwapBuffers();
    if (options_.frames > 0 && framesRun_ >= options_.frames) {
        runtime_->Quit();
    } else if (!options_.headless && CanQuit()) {
        // The browser paces its animation frames itself.
        Pace(frameStart);
    }
    return !runtime_->HasQuit();
}

int Application::Run() {
    if (!Start()) {
        return kExitFailure;
    }
    while (Frame()) {
    }
    return ExitCode();
}

}  // namespace engine
