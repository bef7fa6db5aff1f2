#pragma once
// Posting multipart forms over HTTP(S), behind an interface so that each platform brings its
// own transport (libcurl on desktops and phones, the browser's fetch on the web).
//
// Every callback runs on the main thread; for each request `progress` runs zero or more
// times (0..1 of the upload) and then `done` exactly once: with the reply, or with a
// transport error (no connection, timed out, cancelled).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpFormField {
    std::string name;
    std::string value;     // the text of a plain field
    std::string filePath;  // set: a file part with the file's bytes, `value` unused
    std::string contentType;
};

struct HttpRequest {
    std::string url;
    std::vector<HttpFormField> form;
    double timeoutSeconds = 120.0;  // the whole exchange
    double connectTimeoutSeconds = 15.0;
};

struct HttpResponse {
    int status = 0;     // the HTTP status; 0 when no reply came
    std::string body;   // the reply, at most kMaxBody bytes
    std::string error;  // why no reply came; empty when one did
    bool timedOut = false;
    bool cancelled = false;

    static constexpr std::size_t kMaxBody = 1 << 20;
};

struct HttpCallbacks {
    std::function<void(float)> progress;
    std::function<void(const HttpResponse&)> done;
};

// A request on its way; Cancel ends it with a cancelled response (done still runs once,
// in a later frame).
class HttpTransfer {
public:
    virtual ~HttpTransfer() = default;
    virtual void Cancel() = 0;
    virtual bool Finished() const = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpTransfer> PostForm(HttpRequest request, HttpCallbacks callbacks) = 0;
    // Moves the transfers on without blocking; the main loop calls it once a frame.
    virtual void Poll() = 0;
    virtual std::size_t Active() const = 0;
};

}  // namespace engine
