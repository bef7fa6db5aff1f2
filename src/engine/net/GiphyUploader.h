#pragma once
// Uploads a GIF to a Giphy-style upload service and turns its reply into a link.
//
// The request is a multipart form POSTed to `endpoint`: "file" (the GIF's bytes), "tags",
// and, only when both are configured, "username" and "api_key"; with either missing the
// upload goes without an account. The reply is JSON whose "data"."id" names the new GIF;
// the link is `linkBase` followed by that id. The key goes into the form and nowhere else:
// not into the link, messages, the log or a file.
//
// Endpoints must be https, except on the loopback address (a local server in tests), so a
// key never travels in the clear.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Secret.h"
#include "engine/net/HttpClient.h"

namespace engine {

struct GiphyAccount {
    std::string endpoint = "https://upload.giphy.com/v1/gifs";
    std::string linkBase = "https://giphy.com/gifs/";
    std::string username;
    Secret apiKey;
    double timeoutSeconds = 120.0;

    // Both a user name and a key: the upload uses the account.
    bool UsesApiKey() const { return !username.empty() && !apiKey.Empty(); }
};

struct GiphyUploadParameters {
    std::string localImagePath;
    std::string tags;  // comma-separated
    std::string sourceImageUrl;
    std::string sourcePostUrl;
};

struct GiphyUploadCallbacks {
    std::function<void(float)> progress;
    std::function<void(const std::string& link)> completed;
    std::function<void(const std::string& error)> failed;
};

class GiphyUploader {
public:
    // Exactly one of completed or failed runs, on the main thread, in a later frame.
    static std::shared_ptr<HttpTransfer> Upload(HttpClient& http, const GiphyAccount& account,
                                                const GiphyUploadParameters& parameters,
                                                GiphyUploadCallbacks callbacks);

    // Empty when `url` may carry an upload; otherwise why not.
    static std::string CheckEndpoint(const std::string& url);
    // The link in a reply, or nullopt with `error` set.
    static std::optional<std::string> LinkFromReply(const HttpResponse& response, const std::string& linkBase,
                                                    std::string& error);
    static HttpRequest BuildRequest(const GiphyAccount& account, const GiphyUploadParameters& parameters);
};

}  // namespace engine
