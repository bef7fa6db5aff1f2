/*
 * Posts a GIF file with its tags to an upload service and turns the JSON reply into a link. Upload
 * first checks the endpoint; a refused one gets a stand-alone transfer whose failure is posted to
 * the main thread, while an accepted one goes through BuildRequest to the HTTP client. When the
 * client reports back, LinkFromReply decides between the completed and the failed callback. No
 * state is kept between uploads: what the reply handler needs is captured in its closure.
 */
#include "engine/net/GiphyUploader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/MainThread.h"

namespace engine {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return std::tolower(static_cast<unsigned char>(t)) == p; });
}

// The host of an http URL: after "http://", up to the port, path or end.
std::string HostOf(const std::string& url, std::size_t schemeLength) {
    const std::string rest = url.substr(schemeLength);
    // A bracketed IPv6 host contains colons, so it is cut at the bracket instead: "[::1]:8080/x"
    // gives "[::1]". Without a closing bracket the result is empty, which IsLoopback rejects.
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        return close == std::string::npos ? std::string() : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find_first_of(":/?#"));
}

// localhost, [::1] or an IPv4 address 127.x.y.z written as four numbers.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    int parts[4];
    char end = 0;
    if (std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &end) != 4) {
        return false;
    }
    return parts[0] == 127 && std::all_of(parts, parts + 4, [](int p) { return p >= 0 && p <= 255; }) &&
           host.find_first_not_of("0123456789.") == std::string::npos;
}

// Ids name a GIF in a link: letters, digits, '-' and '_' only.
bool IsSoundId(const std::string& id) {
    // The id is appended to the link as it stands, so a '/', '?' or space in it would change where
    // the link leads. Empty ids and those over 64 characters are refused too.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

// The service's own explanation, from "meta"."msg", or empty when there is none. Parsing without
// exceptions yields a discarded value for broken JSON, which is not an object and so also ends up
// empty.
std::string ReplyMessage(const std::string& body) {
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_object() && reply.contains("meta") && reply["meta"].is_object()) {
        const auto& meta = reply["meta"];
        if (meta.contains("msg") && meta["msg"].is_string()) {
            return meta["msg"].get<std::string>();
        }
    }
    return {};
}

// An upload that was never sent; it fails in the next frame, as a refused connection does.
struct RefusedTransfer final : HttpTransfer {
    void Cancel() override { cancelled = true; }
    bool Finished() const override { return finished; }
    bool cancelled = false;
    bool finished = false;
};

}  // namespace

std::string GiphyUploader::CheckEndpoint(const std::string& url) {
    if (StartsWith(url, "https://") && url.size() > 8) {
        return {};
    }
    if (StartsWith(url, "http://") && IsLoopback(HostOf(url, 7))) {
        return {};
    }
    return url.empty() ? "no upload address is configured"
                       : "uploads go over https only (or to this machine's loopback address)";
}

// Each field is given as name, value, file path, content type. The tags field is sent even when
// empty, the source addresses only when set. The connect timeout keeps the request's default.
HttpRequest GiphyUploader::BuildRequest(const GiphyAccount& account,
                                        const GiphyUploadParameters& parameters) {
    HttpRequest request;
    request.url = account.endpoint;
    request.timeoutSeconds = account.timeoutSeconds;
    request.form.push_back({"file", {}, parameters.localImagePath, "image/gif"});
    request.form.push_back({"tags", parameters.tags, {}, {}});
    if (!parameters.sourceImageUrl.empty()) {
        request.form.push_back({"source_image_url", parameters.sourceImageUrl, {}, {}});
    }
    if (!parameters.sourcePostUrl.empty()) {
        request.form.push_back({"source_post_url", parameters.sourcePostUrl, {}, {}});
    }
    if (account.UsesApiKey()) {
        request.form.push_back({"username", account.username, {}, {}});
        // The key leaves its Secret only here, as the text of a form field.
        request.form.push_back({"api_key", account.apiKey.Reveal(), {}, {}});
    }
    return request;
}

std::optional<std::string> GiphyUploader::LinkFromReply(const HttpResponse& response,
                                                        const std::string& linkBase, std::string& error) {
    if (!response.error.empty()) {
        error = response.timedOut ? "the upload timed out" : response.error;
        return std::nullopt;
    }
    // A 403 whose reply says "Forbidden" becomes "HTTP 403 Forbidden"; without a readable message
    // it is just "HTTP 403".
    if (response.status < 200 || response.status >= 300) {
        const std::string message = ReplyMessage(response.body);
        error = "HTTP " + std::to_string(response.status) + (message.empty() ? "" : " " + message);
        return std::nullopt;
    }
    const auto reply = nlohmann::json::parse(response.body, nullptr, false);
    // Each level is checked before it is indexed, since operator[] on a const JSON object requires
    // the key to exist.
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object() ||
        !reply["data"].contains("id") || !reply["data"]["id"].is_string()) {
        error = "the upload service's reply names no GIF";
        return std::nullopt;
    }
    const std::string id = reply["data"]["id"].get<std::string>();
    if (!IsSoundId(id)) {
        error = "the upload service's reply names no GIF";
        return std::nullopt;
    }
    return linkBase + id;
}

std::shared_ptr<HttpTransfer> GiphyUploader::Upload(HttpClient& http, const GiphyAccount& account,
                                                    const GiphyUploadParameters& parameters,
                                                    GiphyUploadCallbacks callbacks) {
    if (const std::string wrong = CheckEndpoint(account.endpoint); !wrong.empty()) {
        auto refused = std::make_shared<RefusedTransfer>();
        // The closure shares ownership of the transfer, so it stays valid even if the caller drops
        // it before the main thread gets here.
        MainThread::Post([refused, failed = std::move(callbacks.failed), wrong] {
            if (!refused->cancelled && failed) {
                failed(wrong);
            }
            refused->finished = true;
        });
        return refused;
    }
    HttpCallbacks transfer;
    // Copied before the next statement moves `callbacks` away; in the other order it could be left
    // empty.
    transfer.progress = callbacks.progress;
    // Holds its own copy of the link base, so `account` need not outlive this call. A cancelled or
    // timed-out transfer carries an error text and so ends in `failed`.
    transfer.done = [callbacks = std::move(callbacks),
                     linkBase = account.linkBase](const HttpResponse& response) {
        std::string error;
        if (std::optional<std::string> link = LinkFromReply(response, linkBase, error)) {
            if (callbacks.completed) {
                callbacks.completed(*link);
            }
        } else if (callbacks.failed) {
            callbacks.failed(error);
        }
    };
    return http.PostForm(BuildRequest(account, parameters), std::move(transfer));
}

}  // namespace engine
