#include "engine/core/Runtime.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Runtime* gRuntime = nullptr;

// A model is tens of megabytes of small blocks, freed when it closes and allocated again
// when the next one opens. With the allocator's default policy the freed top of the heap
// goes back to the kernel, and the next model pays a page fault for every page of it again
// (on a loaded device that costs more than building the model). So the heap keeps up to
// kKeptHeap of free memory, and blocks below kHeapBlockLimit (the object and clone tables
// of a model) come from the heap rather than from fresh mappings, which are returned on
// every free as well.
void KeepHeapAcrossModels() {
#if defined(__GLIBC__)
    constexpr int kKeptHeap = 128 << 20;
    constexpr int kHeapBlockLimit = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
#endif
}
}  // namespace

Runtime* Runtime::Current() {
    return gRuntime;
}

Runtime::Runtime(double fixedStep) : fixedStep_(fixedStep), scene_(std::make_unique<Scene>()) {
    KeepHeapAcrossModels();
    previous_ = gRuntime;
    gRuntime = this;
    Scheduler::SetCurrent(&scheduler_);
    Time::Reset();
    Input::Reset();
    lastRealTime_ = Time::RealtimeSinceStartup();
}

Runtime::~Runtime() {
    // Components may stop tasks while they are destroyed, so the scene goes first, with this
    // runtime's scheduler current whichever runtime was.
    Scheduler::SetCurrent(&scheduler_);
    scene_.reset();
    // Runtimes nest like a stack, but one may go before those made after it: it leaves the
    // chain wherever it stands, and the newest runtime still alive stays current.
    if (gRuntime == this) {
        gRuntime = previous_;
    } else {
        for (Runtime* later = gRuntime; later != nullptr; later = later->previous_) {
            if (later->previous_ == this) {
                later->previous_ = previous_;
                break;
            }
        }
    }
    Scheduler::SetCurrent(gRuntime != nullptr ? &gRuntime->scheduler_ : nullptr);
}

void Runtime::Step() {
    if (hasQuit_) {
        return;
    }
    Scheduler::SetCurrent(&scheduler_);
    double delta = fixedStep_;
    const double real = Time::RealtimeSinceStartup();
    if (fixedStep_ <= 0.0) {
        delta = real - lastRealTime_;
    }
    lastRealTime_ = real;
    Time::Advance(delta);
    const std::int64_t frame = Time::FrameCount();
    // Tasks that start or wait before the scheduler's own phase (in Start, Update or a hook)
    // count from this frame and its time, not the previous one's.
    scheduler_.frame = frame;
    scheduler_.time = Time::Now();
    Input::BeginFrame(frame, Time::Now());
    MainThread::RunPending();

    RunHooks(FramePhase::BeforeUpdate);
    scene_->RunStart();
    scene_->RunUpdate();
    scheduler_.ResumeAfterUpdate(frame, Time::Now());
    scene_->RunLateUpdate();
    RunHooks(FramePhase::Render);
    scheduler_.ResumeEndOfFrame(frame);
    RunHooks(FramePhase::EndOfFrame);
    scene_->FlushDestroyed();

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        scene_->ClearForReload();
        LoadSceneNow(name);
    }
    Preferences::SaveIfChanged();
    if (quitRequested_ || Input::QuitRequested()) {
        Quit();
    }
}

void Runtime::Run(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames && !hasQuit_; ++i) {
        Step();
    }
}

bool Runtime::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames && !hasQuit_; ++i) {
        if (done()) {
            return true;
        }
        Step();
    }
    return done();
}

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Runtime::LoadSceneNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("LoadScene: no scene named " + name);
        return;
    }
    scene_->SetName(name);
    it->second(*scene_);
}

void Runtime::LoadScene(const std::string& name) {
    pendingScene_ = name;
}

int Runtime::AddHook(FramePhase phase, Hook hook) {
    hooks_.push_back({nextHookId_, phase, std::move(hook)});
    return nextHookId_++;
}

void Runtime::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void Runtime::RunHooks(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<Hook> due;
    for (const HookEntry& h : hooks_) {
        if (h.phase == phase) {
            due.push_back(h.hook);
        }
    }
    for (const Hook& h : due) {
        h();
    }
}

void Runtime::Pause(bool paused) {
    if (hasQuit_) {
        return;
    }
    scene_->RunApplicationPause(paused);
    if (paused) {
        Preferences::SaveIfChanged(true);
    }
}

void Runtime::Quit() {
    if (hasQuit_) {
        return;
    }
    quitRequested_ = true;
    scene_->RunApplicationQuit();
    RunHooks(FramePhase::Quit);
    Preferences::SaveIfChanged(true);
    hasQuit_ = true;
}

}  // namespace engine
