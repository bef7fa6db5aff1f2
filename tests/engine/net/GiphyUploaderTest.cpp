/*
 * Sends a generated file through the real curl client to a local UploadServer and checks the form
 * that arrives, the link or error that is reported and where the API key shows up. A test first
 * sets the server's reply with Answer, then calls Upload, which collects the callbacks in an
 * Outcome. Nothing moves by itself on the client side: Pump has to keep calling the client's Poll
 * and the main thread's queue until the outcome is there. The server answers from its own thread
 * meanwhile.
 */
#include "engine/net/GiphyUploader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "UploadServer.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/net/CurlHttpClient.h"

namespace {

using engine::testing::UploadServer;

// Searched for in links, errors and log messages, so it must be a text that would not turn up
// there by chance.
constexpr const char* kKey = "k3y-that-must-stay-secret";

// What an upload reported.
struct Outcome {
    // Lists instead of single values, so a callback that fires twice is seen as two entries.
    std::vector<float> progress;
    std::vector<std::string> links;
    std::vector<std::string> errors;
    // Progress is left out because it does not end an upload; a finished upload counts exactly 1.
    std::size_t Count() const { return links.size() + errors.size(); }
};

// Members are destroyed in reverse order, so the client goes away before the server it talks to.
struct GiphyUploaderTest : ::testing::Test {
    UploadServer server;
    engine::CurlHttpClient http;
    std::string gif;

    void SetUp() override {
        engine::MainThread::Discard();
        // The process id keeps test processes that run at the same time from sharing one file.
        gif = ::testing::TempDir() + "cubepaint_upload_" + std::to_string(::getpid()) + ".gif";
        std::ofstream file(gif, std::ios::binary);
        file << "GIF89a";
        // Adds 200000 bytes to the 6 of the signature. The values run from 0 to 250 and include
        // zeros and line breaks, so text handling would damage them; a period of 251 does not line
        // up with power-of-two blocks, so a swapped block would show.
        for (int i = 0; i < 200000; ++i) {
            file.put(static_cast<char>(i % 251));
        }
    }
    void TearDown() override { std::filesystem::remove(gif); }

    // The timeout keeps its default here; tests that need another one set it on the returned
    // account.
    engine::GiphyAccount Account(const std::string& endpoint) const {
        engine::GiphyAccount account;
        account.endpoint = endpoint;
        account.linkBase = "https://giphy.example/gifs/";
        return account;
    }
    // Uploads and runs the main loop's part until the outcome, then a little longer.
    Outcome Upload(const engine::GiphyAccount& account) {
        // The callbacks write into this local by reference, so none may fire once the function has
        // returned.
        Outcome outcome;
        engine::GiphyUploadCallbacks callbacks{
            [&](float p) { outcome.progress.push_back(p); },
            [&](const std::string& link) { outcome.links.push_back(link); },
            [&](const std::string& error) { outcome.errors.push_back(error); }};
        auto transfer =
            engine::GiphyUploader::Upload(http, account, {gif, "cubepaint,mobile,game", {}, {}}, callbacks);
        // Ends at the first link or error, or gives up after 10 s with an empty outcome, which the
        // caller's checks then catch.
        Pump([&] { return outcome.Count() > 0; }, std::chrono::seconds(10));
        // The condition is never true, so this runs for the full 100 ms and gives a wrong second
        // report time to arrive.
        Pump([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_TRUE(transfer->Finished());
        return outcome;
    }
    // Returns both when `done` holds and when time is up without saying which, so callers check
    // the result themselves. `done` is tested before the first poll.
    template <class Done>
    void Pump(Done done, std::chrono::milliseconds time) {
        const auto limit = std::chrono::steady_clock::now() + time;
        while (!done() && std::chrono::steady_clock::now() < limit) {
            // Polling comes first, so work it queues for the main thread runs in the same pass.
            http.Poll();
            engine::MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(GiphyUploaderTest, WithoutAnAccountTheFormCarriesTheFileAndTagsAndTheReplyGivesTheLink) {
    engine::GiphyAccount account = Account(server.Url());
    account.username = "someone";  // a user name without a key is no account
    const Outcome outcome = Upload(account);
    // The link is the account's linkBase followed by the id in the server's default reply, abc123.
    ASSERT_EQ(outcome.links, std::vector<std::string>{"https://giphy.example/gifs/abc123"});
    EXPECT_TRUE(outcome.errors.empty());
    ASSERT_FALSE(outcome.progress.empty());
    // Equal neighbours are fine, a step backwards is not.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_LE(outcome.progress.back(), 1.0f);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/v1/gifs");
    std::ifstream file(gif, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(received[0].fileBytes, bytes);
    EXPECT_EQ(received[0].fileType, "image/gif");
    EXPECT_EQ(received[0].tags, "cubepaint,mobile,game");
    EXPECT_FALSE(received[0].Has("username"));
    EXPECT_FALSE(received[0].Has("api_key"));
}

TEST_F(GiphyUploaderTest, WithAnAccountTheKeyGoesIntoTheFormAndNowhereElse) {
    engine::GiphyAccount account = Account(server.Url());
    account.username = "someone";
    account.apiKey = engine::Secret(kKey);
    ASSERT_TRUE(account.UsesApiKey());
    // Has to exist before the first upload, so that the messages of both are captured.
    engine::LogCapture log;
    // The refused upload comes first because an error text is one more place where the key could
    // appear.
    server.Answer(403, std::string(R"({"meta": {"status": 403, "msg": "Forbidden"}})"));
    const Outcome refused = Upload(account);
    server.Answer(200, R"({"data": {"id": "x1"}})");
    const Outcome uploaded = Upload(account);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].username, "someone");
    EXPECT_EQ(received[1].apiKey, kKey);
    // at(0) throws when an upload did not end as expected, which fails the test instead of passing
    // over an empty list.
    for (const std::string& text : {refused.errors.at(0), uploaded.links.at(0)}) {
        EXPECT_EQ(text.find(kKey), std::string::npos) << text;
    }
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find(kKey), std::string::npos) << entry.message;
    }
}

TEST_F(GiphyUploaderTest, EveryFailureIsReportedOnceWithItsReason) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        int delayMs;
        double timeout;
        std::string expected;
    };
    // The id "../../x?y" would change the path of the link if it were appended to linkBase, so it
    // counts as no id. In the last case the server waits 1500 ms and the client only 400 ms, so
    // the client gives up first.
    const Case cases[] = {
        {"HTTP error", 500, R"({"meta": {"status": 500, "msg": "Internal Error"}})", 0, 10,
         "HTTP 500 Internal Error"},
        {"not JSON", 200, "<html>busy</html>", 0, 10, "names no GIF"},
        {"no id", 200, R"({"data": {}})", 0, 10, "names no GIF"},
        {"an id that is no name", 200, R"({"data": {"id": "../../x?y"}})", 0, 10, "names no GIF"},
        {"no answer in time", 200, R"({"data": {"id": "late"}})", 1500, 0.4, "timed out"},
    };
    for (const Case& c : cases) {
        server.Answer(c.status, c.body, c.delayMs);
        engine::GiphyAccount account = Account(server.Url());
        account.timeoutSeconds = c.timeout;
        const Outcome outcome = Upload(account);
        EXPECT_TRUE(outcome.links.empty()) << c.what;
        ASSERT_EQ(outcome.errors.size(), 1u) << c.what;
        EXPECT_NE(outcome.errors[0].find(c.expected), std::string::npos)
            << c.what << ": " << outcome.errors[0];
    }
}

TEST_F(GiphyUploaderTest, ARefusedConnectionAndAMissingFileFailOnce) {
    const Outcome refused =
        Upload(Account("http://127.0.0.1:" + std::to_string(UploadServer::ClosedPort()) + "/"));
    EXPECT_EQ(refused.errors.size(), 1u);
    EXPECT_TRUE(refused.links.empty());
    // The second upload now fails on reading the file; TearDown's remove simply returns false for
    // a file that is already gone.
    std::filesystem::remove(gif);
    const Outcome missing = Upload(Account(server.Url()));
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("cannot be read"), std::string::npos) << missing.errors[0];
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(GiphyUploaderTest, OnlyHttpsOrTheLoopbackAddressMayCarryAnUpload) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c :
         {Case{"https://upload.giphy.com/v1/gifs", true}, Case{"HTTPS://upload.example/x", true},
          Case{"http://127.0.0.1:8080/v1/gifs", true}, Case{"http://localhost/up", true},
          Case{"http://[::1]:99/", true}, Case{"http://upload.giphy.com/v1/gifs", false},
          Case{"http://127.0.0.1.example.com/", false}, Case{"http://10.0.0.1/", false},
          Case{"ftp://127.0.0.1/", false}, Case{"https://", false}, Case{"", false}}) {
        EXPECT_EQ(engine::GiphyUploader::CheckEndpoint(c.url).empty(), c.allowed) << c.url;
    }
    const Outcome outcome = Upload(Account("http://upload.example/v1/gifs"));
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_NE(outcome.errors[0].find("https"), std::string::npos);
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(GiphyUploaderTest, ACancelledTransferEndsOnceAsCancelled) {
    server.Answer(200, R"({"data": {"id": "slow"}})", 1000);
    std::vector<engine::HttpResponse> done;
    // Posts directly to the client, since Outcome has no place for the response's `cancelled`
    // flag.
    auto transfer =
        http.PostForm(engine::GiphyUploader::BuildRequest(Account(server.Url()), {gif, "t", {}, {}}),
                      {{}, [&](const engine::HttpResponse& r) { done.push_back(r); }});
    // 50 ms is well inside the server's 1000 ms delay, so the transfer is still open when it is
    // cancelled.
    Pump([] { return false; }, std::chrono::milliseconds(50));
    transfer->Cancel();
    Pump([&] { return !done.empty(); }, std::chrono::seconds(5));
    Pump([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].cancelled);
    EXPECT_EQ(http.Active(), 0u);
}

}  // namespace
