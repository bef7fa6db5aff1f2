#pragma once
// HttpClient on libcurl's multi interface: transfers move on in Poll, on the main thread,
// without blocking it (name lookups run on libcurl's own resolver thread), so no callback
// ever comes from another thread. Only http and https are spoken and redirects are not
// followed, so a reply can never send the form somewhere else; certificates are checked.
#include <map>
#include <memory>

#include "engine/net/HttpClient.h"

namespace engine {

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    // Ends every transfer without calling back.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpTransfer> PostForm(HttpRequest request, HttpCallbacks callbacks) override;
    void Poll() override;
    std::size_t Active() const override { return transfers_.size(); }

    class Transfer;

private:
    void Finish(Transfer& transfer, HttpResponse response);

    void* multi_ = nullptr;
    std::map<void*, std::shared_ptr<Transfer>> transfers_;  // by easy handle
};

}  // namespace engine
