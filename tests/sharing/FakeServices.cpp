/*
 * Replaces the platform's job, HTTP and share services with ones a test can drive and inspect.
 * Constructing FakeServices installs them and adds a hook that, before each update, steps the jobs
 * and answers waiting requests, so replies arrive on a later frame and not inside PostForm. Shares
 * are recorded and succeed at once.
 */
#include "FakeServices.h"

#include "engine/core/MainThread.h"

namespace Kelvane::fakes {

struct FakeHttp::Pending final : engine::HttpTransfer {
    engine::HttpCallbacks callbacks;
    bool cancelled = false;
    bool finished = false;
    // Only sets a flag; the next Poll still calls done, with a cancelled response.
    void Cancel() override { cancelled = true; }
    bool Finished() const override { return finished; }
};

std::shared_ptr<engine::HttpTransfer> FakeHttp::PostForm(engine::HttpRequest request,
                                                         engine::HttpCallbacks callbacks) {
    requests.push_back(std::move(request));
    auto pending = std::make_shared<Pending>();
    pending->callbacks = std::move(callbacks);
    pending_.push_back(pending);
    return pending;
}

void FakeHttp::Poll() {
    std::vector<std::shared_ptr<Pending>> due;
    // The list is emptied before any callback runs, so a request posted from a callback waits for
    // the next Poll and cannot disturb this loop.
    due.swap(pending_);
    for (const auto& transfer : due) {
        engine::HttpResponse response = answer;
        if (transfer->cancelled) {
            response = {0, {}, "cancelled", false, true};
        } else if (transfer->callbacks.progress) {
            transfer->callbacks.progress(1.0f);
        }
        // Set before done, so the callback already sees the transfer as finished.
        transfer->finished = true;
        transfer->callbacks.done(response);
    }
}

engine::ShareResult FakeShare::ShareImage(const engine::Texture& picture, const std::string& fileName,
                                          const std::string& message, const std::string& /*subject*/) {
    images.push_back({fileName, message, picture.Width(), picture.Height()});
    return {true, "Picture saved: " + fileName};
}

engine::ShareResult FakeShare::ShareLink(const std::string& url, const std::string& /*subject*/,
                                         const std::string& localFile) {
    links.push_back({url, localFile});
    return {true, "Link shared: " + url};
}

FakeServices::FakeServices(engine::Runtime& r) : runtime(r) {
    engine::MainThread::Discard();
    engine::MobileServices::Install(jobs, http, share);
    hook = runtime.AddHook(engine::FramePhase::BeforeUpdate, [this] {
        jobs->StepAll();
        http->Poll();
    });
}

FakeServices::~FakeServices() {
    // The hook captures this, so it must go before the object does.
    runtime.RemoveHook(hook);
    engine::MobileServices::Clear();
}

}  // namespace Kelvane::fakes
