#pragma once
// The main loop shared by every executable: window (or headless surface), input source,
// Runtime frames, screenshots and frame pacing.
//
// One pass of the loop:
//   1. SDL events: window resizes update Screen, input events go to the live input source
//   2. Runtime::Step (input poll, updates, tasks, drawing in the Render hooks)
//   3. screenshots requested for this frame are read back and written as PNG
//   4. buffers are swapped; windowed runs then sleep to the target frame rate
// It ends when the program quits (window closed, SIGTERM or SIGINT, which SDL turns into a
// quit, the platform terminating it, Runtime::Quit) or after --frames frames; the Runtime's
// quit hooks run in every case. Going to the background and coming back run
// Runtime::Pause at once, in the pass that reads the event.
//
// In the browser the page's animation frames drive the passes instead of a loop: Main
// returns at once and the run goes on; it ends as a desktop run does, in a later frame.
//
// Headless runs use SDL's offscreen video driver and a simulated clock that advances by one
// target frame (1/30 s while no frame rate is set) per frame, whatever the real time.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/SdlInputSource.h"

namespace engine {

class GlContext;
class Renderer;
class UiSystem;

struct AppConfig {
    std::string title = "Cubepaint";
    // Builds the program once the window, the renderer and input exist: registers scenes,
    // hooks and so on. Returns the scene to load first ("" loads none).
    std::function<std::string(Runtime&)> setup;
    // How window input is read when no --script is given (mouse as touch, emulated fingers).
    SdlInputOptions liveInput;
    // Runs once the run has ended and everything is torn down, with the run's exit code;
    // returns the program's. In the browser this happens after main has returned, so a
    // program reports its outcome here.
    std::function<int(int)> finish;
};

enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

class Application {
public:
    Application(AppOptions options, AppConfig config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the surface and runs until the end; returns a process exit code. Failures are
    // written to the log.
    int Run();

    // Parses the command line and runs; prints usage and errors to standard error. In the
    // browser it returns kExitOk once the first frame is scheduled (or the failure at once).
    static int Main(int argc, const char* const* argv, AppConfig config);

    // Whether the program may end itself (false in a browser tab, which the player closes).
    static constexpr bool CanQuit() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }

    // Valid while Run is running (for setup code and tests).
    Runtime* GetRuntime() const {
        return runtime_.get();
    }
    std::int64_t FramesRun() const {
        return framesRun_;
    }

private:
    // Opens everything and loads the first scene; false (logged) on a failure.
    bool Start();
    // One pass of the loop; false once the run has ended.
    bool Frame();
    int ExitCode() const {
        return ok_ ? kExitOk : kExitFailure;
    }
    static int RunInBrowser(std::unique_ptr<Application> app);
    // One animation frame of a browser run; deletes the application after its last one.
    static void BrowserFrame(void* application);
    bool Open();
    bool PrepareFiles();
    bool OpenSurface();
    bool StartEngine();
    void PumpEvents();
    void UpdateScreenSize();
    bool WriteScreenshots(std::int64_t frame);
    void Pace(double frameStart) const;

    AppOptions options_;
    AppConfig config_;
    bool sdlStarted_ = false;
    std::unique_ptr<GlContext> gl_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<InputSource> input_;
    SdlInputSource* liveInput_ = nullptr;  // input_ when it reads the window
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<UiSystem> ui_;
    std::int64_t framesRun_ = 0;
    bool ok_ = true;
};

}  // namespace engine
