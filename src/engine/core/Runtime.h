#pragma once
// The engine's main object: the active scene, the task scheduler, the clock and the frame.
//
// One frame (Step):
//   1. time advances (fixed step or real time); input is polled; work posted to the main
//      thread by other threads runs (MainThread.h)
//   2. hooks of phase BeforeUpdate (interface events, physics sync)
//   3. Start of every component enabled since the last frame
//   4. Update of every enabled component that has one, in the order they were enabled
//   5. tasks and delayed calls whose wait is over (Task.h)
//   6. LateUpdate
//   7. hooks of phase Render (drawing, captures)
//   8. tasks waiting for the end of the frame
//   9. deferred destruction; then a requested scene load
//  10. the preferences store is written when a key changed in this frame
// Quit runs OnApplicationQuit on every component, then the Quit hooks, then writes the
// preferences store if anything is still unwritten. Pause(true), when the platform sends the
// application to the background, runs OnApplicationPause and writes the store likewise.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

enum class FramePhase { BeforeUpdate, Render, EndOfFrame, Quit };

class Runtime {
public:
    // `fixedStep` > 0: the simulated clock advances that many seconds per frame.
    // 0: real time since the previous frame.
    explicit Runtime(double fixedStep = 1.0 / 30.0);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    Scene& ActiveScene() { return *scene_; }
    Scheduler& Tasks() { return scheduler_; }

    void Step();
    void Run(std::int64_t frames);
    // Steps until `done` holds or `maxFrames` passed; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);

    double FixedStep() const { return fixedStep_; }
    void SetFixedStep(double step) { fixedStep_ = step; }

    // Scenes are built by code registered under a name.
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Builds the named scene now (at start-up).
    void LoadSceneNow(const std::string& name);
    // Reloads at the end of this frame: every node not kept across reloads is destroyed,
    // then the builder runs again.
    void LoadScene(const std::string& name);

    using Hook = std::function<void()>;
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);

    void Quit();
    // The platform sends the application to the background (`paused`), where it may be
    // ended without a quit, or brings it back: OnApplicationPause on every component; going
    // to the background then writes the preferences store if anything is unwritten.
    void Pause(bool paused);
    bool QuitRequested() const { return quitRequested_; }
    bool HasQuit() const { return hasQuit_; }

private:
    void RunHooks(FramePhase phase);

    double fixedStep_;
    std::unique_ptr<Scene> scene_;
    Scheduler scheduler_;
    std::map<std::string, SceneBuilder> builders_;
    std::string pendingScene_;
    struct HookEntry {
        int id;
        FramePhase phase;
        Hook hook;
    };
    std::vector<HookEntry> hooks_;
    int nextHookId_ = 1;
    bool quitRequested_ = false;
    bool hasQuit_ = false;
    double lastRealTime_ = 0.0;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
