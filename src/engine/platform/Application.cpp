#include "engine/platform/Application.h"

#include <SDL.h>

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
    Application app(std::move(*options), std::move(config));
    return app.Run();
}

bool Application::Open() {
    return PrepareFiles() && OpenSurface() && StartEngine();
}

bool Application::PrepareFiles() {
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
    runtime_ = std::make_unique<Runtime>(options_.headless ? SimulatedStep() : 0.0);
    // The interface paints its list in the Render phase before the renderer draws it.
    ui_ = std::make_unique<UiSystem>(*runtime_);
    renderer_->AttachTo(*runtime_, false);
    MobileServices::InstallDesktop(*runtime_);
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

int Application::Run() {
    if (!Open()) {
        return kExitFailure;
    }
    const std::string first = config_.setup ? config_.setup(*runtime_) : std::string();
    if (!first.empty()) {
        runtime_->LoadSceneNow(first);
        // The Runtime names the scene only when a builder of that name exists.
        if (runtime_->ActiveScene().Name() != first) {
            return kExitFailure;
        }
    }
    bool ok = true;
    while (!runtime_->HasQuit()) {
        const double frameStart = Time::RealtimeSinceStartup();
        PumpEvents();
        if (runtime_->HasQuit()) {
            break;
        }
        if (options_.headless) {
            runtime_->SetFixedStep(SimulatedStep());
        }
        runtime_->Step();
        ++framesRun_;
        ok = WriteScreenshots(framesRun_) && ok;
        gl_->SwapBuffers();
        if (options_.frames > 0 && framesRun_ >= options_.frames) {
            runtime_->Quit();
        } else if (!options_.headless) {
            Pace(frameStart);
        }
    }
    return ok ? kExitOk : kExitFailure;
}

}  // namespace engine
