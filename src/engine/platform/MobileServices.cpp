/*
 * Keeps one process-wide set of services and ties their polling to a runtime's frames. The
 * platform installers clear the old set, store the new one, then add a hook that steps
 * frame-driven jobs and polls HTTP before each update. Clear undoes both parts through the stored
 * runtime pointer, so it has to run while that runtime still exists.
 */
#include "engine/platform/MobileServices.h"

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/BrowserShare.h"
#else
#include "engine/net/CurlHttpClient.h"
#include "engine/platform/DesktopShare.h"
#endif

namespace engine {

void MobileServices::Install(std::shared_ptr<JobRunner> jobs, std::shared_ptr<HttpClient> http,
                             std::shared_ptr<SharePlatform> share) {
    jobs_ = std::move(jobs);
    http_ = std::move(http);
    share_ = std::move(share);
}

#ifndef __EMSCRIPTEN__
void MobileServices::InstallDesktop(Runtime& runtime, bool threads) {
    Clear();
    std::shared_ptr<JobRunner> jobs;
    FrameJobRunner* stepped = nullptr;
    if (threads) {
        jobs = std::make_shared<ThreadJobRunner>();
    } else {
        auto frames = std::make_shared<FrameJobRunner>();
        // Taken before the move below empties `frames`. The pointer owns nothing: the runner lives
        // through jobs_.
        stepped = frames.get();
        jobs = std::move(frames);
    }
    Install(std::move(jobs), std::make_shared<CurlHttpClient>(), std::make_shared<DesktopShare>());
    PollFrom(runtime, stepped);
}
#endif

#ifdef __EMSCRIPTEN__
void MobileServices::InstallBrowser(Runtime& runtime) {
    Clear();
    auto frames = std::make_shared<FrameJobRunner>();
    FrameJobRunner* stepped = frames.get();
    Install(std::move(frames), nullptr, std::make_shared<BrowserShare>());
    PollFrom(runtime, stepped);
}
#endif

void MobileServices::PollFrom(Runtime& runtime, FrameJobRunner* stepped) {
    runtime_ = &runtime;
    hook_ = runtime.AddHook(FramePhase::BeforeUpdate, [stepped] {
        if (stepped != nullptr) {
            stepped->StepAll();
        }
        // Looked up again on each run of the hook, as the browser set has no client.
        if (HttpClient* http = Http()) {
            http->Poll();
        }
    });
}

void MobileServices::Clear() {
    // The hook goes first, because it holds a raw pointer to a runner that jobs_ may be about to
    // destroy.
    if (runtime_ != nullptr && hook_ != 0) {
        runtime_->RemoveHook(hook_);
    }
    runtime_ = nullptr;
    hook_ = 0;
    jobs_.reset();
    http_.reset();
    share_.reset();
    // What the stopped jobs posted has nobody left to hear it.
    MainThread::Discard();
}

}  // namespace engine
