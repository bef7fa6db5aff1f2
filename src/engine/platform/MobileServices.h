#pragma once
// The platform services the game's sharing reaches: background jobs (GIF encoding), an HTTP
// client (uploads) and sharing (share sheet, native alerts). Application installs the
// desktop ones for its run (threads, libcurl, DesktopShare) and removes them before the
// runtime goes; tests install their own. A service that is not installed is nullptr, and
// the game then tells the player that the feature is not available.
//
// The browser build installs a FrameJobRunner, no HttpClient and BrowserShare instead
// (InstallBrowser); nothing in the game changes.
#include <memory>

#include "engine/core/Jobs.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/SharePlatform.h"

namespace engine {

class Runtime;

class MobileServices {
public:
    static JobRunner* Jobs() { return jobs_.get(); }
    static HttpClient* Http() { return http_.get(); }
    static SharePlatform* Share() { return share_.get(); }

    static void Install(std::shared_ptr<JobRunner> jobs, std::shared_ptr<HttpClient> http,
                        std::shared_ptr<SharePlatform> share);
    // The desktop services, polled from `runtime`'s frames (the HTTP client, and the jobs
    // when `threads` is false).
#ifndef __EMSCRIPTEN__
    static void InstallDesktop(Runtime& runtime, bool threads = true);
#endif
#ifdef __EMSCRIPTEN__
    // The browser's: jobs stepped in `runtime`'s frames (a page needs no cross-origin
    // isolation that way), sharing through downloads (BrowserShare) and no uploads, which
    // the game reports as not available.
    static void InstallBrowser(Runtime& runtime);
#endif
    // Drops every service (running jobs are stopped and waited for).
    static void Clear();

private:
    static void PollFrom(Runtime& runtime, FrameJobRunner* stepped);

    static inline std::shared_ptr<JobRunner> jobs_;
    static inline std::shared_ptr<HttpClient> http_;
    static inline std::shared_ptr<SharePlatform> share_;
    static inline Runtime* runtime_ = nullptr;
    static inline int hook_ = 0;
};

}  // namespace engine
