#pragma once
// Platform services for the share panel's tests: an HTTP client that answers each form on
// the next Poll as it is told, and a share platform that records what it was handed.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Jobs.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MobileServices.h"
#include "engine/platform/SharePlatform.h"

namespace Kelvane::fakes {

class FakeHttp final : public engine::HttpClient {
public:
    engine::HttpResponse answer{200, R"({"data": {"id": "abc"}})", {}, false, false};
    std::vector<engine::HttpRequest> requests;

    std::shared_ptr<engine::HttpTransfer> PostForm(engine::HttpRequest request,
                                                   engine::HttpCallbacks callbacks) override;
    void Poll() override;
    std::size_t Active() const override { return pending_.size(); }

private:
    struct Pending;
    std::vector<std::shared_ptr<Pending>> pending_;
};

class FakeShare final : public engine::SharePlatform {
public:
    struct Image {
        std::string fileName, message;
        int width = 0, height = 0;
    };
    struct Link {
        std::string url, localFile;
    };
    std::vector<Image> images;
    std::vector<Link> links;

    engine::ShareResult ShareImage(const engine::Texture& picture, const std::string& fileName,
                                   const std::string& message, const std::string& subject) override;
    engine::ShareResult ShareLink(const std::string& url, const std::string& subject,
                                  const std::string& localFile) override;
    bool ShowNativeAlert(const std::string&, const std::string&) override { return false; }
};

// Installs a frame-stepped job runner (deterministic), a FakeHttp and a FakeShare, stepped by
// `runtime`; removes them when it goes.
struct FakeServices {
    explicit FakeServices(engine::Runtime& runtime);
    ~FakeServices();

    engine::Runtime& runtime;
    std::shared_ptr<engine::FrameJobRunner> jobs = std::make_shared<engine::FrameJobRunner>();
    std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
    std::shared_ptr<FakeShare> share = std::make_shared<FakeShare>();
    int hook = 0;
};

}  // namespace Kelvane::fakes
