#pragma once
// A GIF upload service on 127.0.0.1 for the tests: it records each request and answers as
// it is told (status, body, a delay before answering).
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

struct ReceivedUpload {
    std::string path;
    std::vector<std::string> fields;  // every form field's name, files included
    std::string fileBytes;
    std::string fileType;
    bool Has(const std::string& name) const;
    std::string tags, username, apiKey;
};

class UploadServer {
public:
    UploadServer();
    ~UploadServer();

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/gifs"; }
    void Answer(int status, std::string body, int delayMs = 0);
    std::vector<ReceivedUpload> Received();

    // A loopback port nothing listens on.
    static int ClosedPort();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex lock_;
    int status_ = 200;
    std::string body_ = R"({"data": {"id": "abc123"}, "meta": {"status": 200, "msg": "OK"}})";
    int delayMs_ = 0;
    std::vector<ReceivedUpload> received_;
};

}  // namespace engine::testing
