/*
 * Runs an httplib server on the loopback address in a thread of its own. The POST handler notes
 * the form fields, takes the answer currently set, waits for the chosen delay and replies, while
 * the test thread calls Answer and Received; `lock_` guards what the two sides share. The
 * constructor returns only once the server is running, and the destructor stops it before joining
 * the thread.
 */
#include "UploadServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace engine::testing {

bool ReceivedUpload::Has(const std::string& name) const {
    return std::find(fields.begin(), fields.end(), name) != fields.end();
}

UploadServer::UploadServer() {
    server_.Post("/v1/gifs", [this](const httplib::Request& request, httplib::Response& response) {
        ReceivedUpload upload;
        upload.path = request.path;
        for (const auto& [name, file] : request.files) {
            upload.fields.push_back(name);
        }
        if (request.has_file("file")) {
            upload.fileBytes = request.get_file_value("file").content;
            upload.fileType = request.get_file_value("file").content_type;
        }
        // A missing field and an empty one both end up as ""; Has tells them apart.
        upload.tags = request.has_file("tags") ? request.get_file_value("tags").content : "";
        upload.username = request.has_file("username") ? request.get_file_value("username").content : "";
        upload.apiKey = request.has_file("api_key") ? request.get_file_value("api_key").content : "";
        int status = 0;
        std::string body;
        int delay = 0;
        {
            // The upload is recorded before the delay, so it is listed even if the client gives
            // up. The lock is released before sleeping, so Answer and Received need not wait for a
            // slow reply.
            const std::lock_guard<std::mutex> guard(lock_);
            received_.push_back(std::move(upload));
            status = status_;
            body = body_;
            delay = delayMs_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        response.status = status;
        response.set_content(body, "application/json");
    });
    // Binding happens before the thread starts, so `port_` is set by the time Url can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

UploadServer::~UploadServer() {
    server_.stop();
    // Destroying a thread that is still joinable would end the program.
    thread_.join();
}

// The answer stays in force for all later requests until the next call.
void UploadServer::Answer(int status, std::string body, int delayMs) {
    const std::lock_guard<std::mutex> guard(lock_);
    status_ = status;
    body_ = std::move(body);
    delayMs_ = delayMs;
}

std::vector<ReceivedUpload> UploadServer::Received() {
    const std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy, so the caller can read it without the lock.
    return received_;
}

int UploadServer::ClosedPort() {
    // The address below keeps port 0, which lets the system pick a free port; getsockname then
    // tells which one.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);  // bound but never listening: a connection is refused
    return ntohs(address.sin_port);
}

}  // namespace engine::testing
