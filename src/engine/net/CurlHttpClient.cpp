/*
 * Sends multipart forms with libcurl and reports how each one ended through its callbacks.
 * PostForm builds an easy handle, hands it to the shared multi handle and stores the transfer in a
 * map; Poll drives the stored transfers and passes those that ended to Finish, which takes them
 * out of the map and calls `done`. A failed setup is kept in the transfer and delivered by the
 * next Poll, so the caller has one path for errors. The map's reference keeps a transfer alive
 * while libcurl holds raw pointers into it.
 */
#include "engine/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace engine {

// State of one request from PostForm to Finish. libcurl writes to `response` and `errorBuffer`
// through raw pointers, so the object must stay in place for as long as its easy handle exists.
class CurlHttpClient::Transfer final : public HttpTransfer {
public:
    ~Transfer() override { Release(); }

    // Sets a flag and touches no handle, so it can be called from within a progress callback,
    // where libcurl does not allow a handle to be removed.
    void Cancel() override { cancelRequested = true; }
    bool Finished() const override { return finished; }

    // The easy handle goes first because it still refers to the form and the header list. Each
    // pointer is reset, so a second call, such as the destructor's after Finish, does nothing.
    void Release() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (mime != nullptr) {
            curl_mime_free(mime);
            mime = nullptr;
        }
        if (headers != nullptr) {
            curl_slist_free_all(headers);
            headers = nullptr;
        }
    }

    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    HttpCallbacks callbacks;
    HttpResponse response;
    std::string earlyError;  // set: never started, fails on the next Poll
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Below zero, so that the first report counts as a step up even at 0 percent.
    float lastProgress = -1.0f;
    bool cancelRequested = false;
    bool finished = false;
    bool bodyTooLarge = false;
};

namespace {

using Transfer = CurlHttpClient::Transfer;

// Transfers are found by their easy handle; one that never got a handle by itself.
void* Key(Transfer& transfer) {
    return transfer.easy != nullptr ? static_cast<void*>(transfer.easy) : static_cast<void*>(&transfer);
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit: with 1,048,000 bytes held,
    // a chunk of 1,000 would make 1,049,000, more than 1,048,576, and is refused whole.
    if (transfer->response.body.size() + bytes > HttpResponse::kMaxBody) {
        transfer->bodyTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t /*downTotal*/, curl_off_t /*downNow*/, curl_off_t upTotal,
               curl_off_t upNow) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->cancelRequested) {
        return 1;  // aborts the transfer
    }
    // Without a known upload size there is no fraction to report, and the division below needs a
    // total above zero.
    if (upTotal <= 0) {
        return 0;
    }
    // Progress of 0.254 and then 0.259 both round down to 25 percent, so the second makes no
    // callback.
    const float progress = std::clamp(static_cast<float>(upNow) / static_cast<float>(upTotal), 0.0f, 1.0f);
    // Whole percents are enough for a progress bar.
    if (std::floor(progress * 100.0f) > std::floor(transfer->lastProgress * 100.0f)) {
        transfer->lastProgress = progress;
        if (transfer->callbacks.progress) {
            transfer->callbacks.progress(progress);
        }
    }
    return 0;
}

long Milliseconds(double seconds) {
    return static_cast<long>(std::max(seconds, 0.001) * 1000.0);
}

// Sets up the form; empty when it is sound, else why not.
std::string BuildForm(Transfer& transfer, const HttpRequest& request) {
    transfer.mime = curl_mime_init(transfer.easy);
    for (const HttpFormField& field : request.form) {
        curl_mimepart* part = curl_mime_addpart(transfer.mime);
        curl_mime_name(part, field.name.c_str());
        if (!field.filePath.empty()) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(field.filePath, error)) {
                return "the file " + field.filePath + " cannot be read";
            }
            // Only the path is stored here; libcurl reads the file while sending, so it must stay
            // in place until the transfer ends.
            curl_mime_filedata(part, field.filePath.c_str());
        } else {
            // The explicit size lets a value contain zero bytes, and libcurl copies the data, so
            // the request may go away after PostForm.
            curl_mime_data(part, field.value.data(), field.value.size());
        }
        if (!field.contentType.empty()) {
            curl_mime_type(part, field.contentType.c_str());
        }
    }
    return {};
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, transfer] : transfers_) {
        // A transfer with an early error never joined the multi handle, so there is nothing to
        // remove. The others must leave it before their easy handle is cleaned up.
        if (transfer->earlyError.empty()) {
            curl_multi_remove_handle(multi_, transfer->easy);
        }
        transfer->Release();
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpTransfer> CurlHttpClient::PostForm(HttpRequest request, HttpCallbacks callbacks) {
    auto transfer = std::make_shared<Transfer>();
    transfer->callbacks = std::move(callbacks);
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (easy == nullptr) {
        transfer->earlyError = "the upload could not be set up";
        transfers_[Key(*transfer)] = transfer;
        return transfer;
    }
    // A form error does not stop the setup below; it only keeps the handle out of the multi
    // handle, and Poll reports it.
    transfer->earlyError = BuildForm(*transfer, request);
    // Without a 100-continue round trip; servers that do not answer it would cost a second.
    transfer->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Cubepaint");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // libcurl calls the progress function only with this switched off, and OnProgress is also
    // where a running transfer notices a cancel.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    transfers_[easy] = transfer;
    if (transfer->earlyError.empty() && curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        transfer->earlyError = "the upload could not be started";
    }
    return transfer;
}

void CurlHttpClient::Poll() {
    if (transfers_.empty()) {
        return;
    }
    // Collected first, because Finish erases from the map and its callback may post a new request;
    // either would disturb a loop over the map.
    std::vector<std::shared_ptr<Transfer>> early;
    for (auto& [easy, transfer] : transfers_) {
        if (!transfer->earlyError.empty() || transfer->cancelRequested) {
            early.push_back(transfer);
        }
    }
    for (const auto& transfer : early) {
        HttpResponse response;
        response.cancelled = transfer->cancelRequested;
        response.error = response.cancelled ? "cancelled" : transfer->earlyError;
        Finish(*transfer, std::move(response));
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Any HTTP status, 404 included, arrives as CURLE_OK with its body; the branch for other
        // codes is for transfers that broke off.
        const auto found = transfers_.find(message->easy_handle);
        if (found == transfers_.end()) {
            continue;
        }
        const std::shared_ptr<Transfer> transfer = found->second;
        HttpResponse response = std::move(transfer->response);
        // Copied out now, since the message is no longer valid once Finish removes the handle.
        const CURLcode code = message->data.result;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
        } else {
            response.body.clear();
            response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            response.cancelled = transfer->cancelRequested;
            // The specific reasons come first: a cancel or an oversized reply reaches libcurl only
            // as a callback that refused to go on, and its own text would hide the cause.
            response.error = response.cancelled                 ? "cancelled"
                             : transfer->bodyTooLarge           ? "the reply is larger than expected"
                             : transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer)
                                                                : std::string(curl_easy_strerror(code));
        }
        Finish(*transfer, std::move(response));
    }
}

void CurlHttpClient::Finish(Transfer& transfer, HttpResponse response) {
    // Held here: the callback may drop the caller's last reference.
    const std::shared_ptr<Transfer> keep = transfers_.at(Key(transfer));
    if (transfer.easy != nullptr && transfer.earlyError.empty()) {
        curl_multi_remove_handle(multi_, transfer.easy);
    }
    // Has to come before Release, which clears `easy` and so changes what Key returns. With the
    // entry gone before `done` runs, the callback can post again and Active no longer counts this
    // transfer.
    transfers_.erase(Key(transfer));
    transfer.Release();
    transfer.finished = true;
    if (transfer.callbacks.done) {
        transfer.callbacks.done(response);
    }
}

}  // namespace engine
