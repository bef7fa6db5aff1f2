/*
 * Runs GIF exports from start to outcome, once on a worker thread and once in steps on the main
 * thread, and checks what the callbacks report. An export only makes progress visible when the
 * test pumps: Pump steps the frame runner if there is one, then runs the callbacks posted to the
 * main thread. Reports collects them and notes any that arrive on another thread. Waits end on a
 * condition or a time limit, so a stuck export fails its checks instead of hanging.
 */
#include "engine/media/GifExport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GifFiles.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/media/GifReader.h"

namespace {

using namespace engine::testing;

// What an export reported, and from which thread.
struct Reports {
    std::vector<float> progress;
    std::vector<std::string> completed;
    std::vector<std::string> failed;
    bool offMainThread = false;

    // The callbacks capture this object's address, so it must stay in place for as long as they
    // can run. Call it on the main thread, since the calling thread's id becomes the one expected.
    engine::GifExportCallbacks Callbacks() {
        const std::thread::id main = std::this_thread::get_id();
        return {[this, main](float p) {
                    // The flag is only ever set, so one call from a wrong thread is remembered.
                    offMainThread |= std::this_thread::get_id() != main;
                    progress.push_back(p);
                },
                [this, main](const std::string& path) {
                    offMainThread |= std::this_thread::get_id() != main;
                    completed.push_back(path);
                },
                [this, main](const std::string& error) {
                    offMainThread |= std::this_thread::get_id() != main;
                    failed.push_back(error);
                }};
    }
    // Counts both kinds, so a wait ends on failure as well as on success.
    std::size_t Outcomes() const { return completed.size() + failed.size(); }
};

// Both runners: a worker thread, or steps on the main thread as a build without threads has.
class GifExportTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Drops callbacks left by an earlier test; they would write into a Reports object that no
        // longer exists.
        engine::MainThread::Discard();
        if (GetParam()) {
            runner_ = std::make_unique<engine::ThreadJobRunner>();
        } else {
            runner_ = std::make_unique<engine::FrameJobRunner>();
        }
    }
    // The main loop's part: steps (for the frame runner) and posted callbacks, until `done`.
    // `done` never holding: runs for `time`, long enough for a stray callback to show.
    template <class Done>
    void Pump(Done done, std::chrono::milliseconds time = std::chrono::seconds(10)) {
        const auto limit = std::chrono::steady_clock::now() + time;
        while (!done() && std::chrono::steady_clock::now() < limit) {
            // The cast gives null for the thread runner, which works by itself; the loop then just
            // sleeps briefly so as not to spin.
            if (auto* frames = dynamic_cast<engine::FrameJobRunner*>(runner_.get())) {
                frames->StepAll();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Posted callbacks run here, on the test's own thread, which is why progress and
            // outcomes cannot appear between pumps.
            engine::MainThread::RunPending();
        }
    }

    std::unique_ptr<engine::JobRunner> runner_;
    engine::LogCapture log_;
};

TEST_P(GifExportTest, ProgressRisesToOneThenTheFileIsWrittenAndReportedOnce) {
    Reports reports;
    const std::string path = TempPath("export/clip.gif");
    // TempPath puts its prefix before "export", so the parent is this process's own folder and not
    // the shared temporary one. Removing it makes the export create the folder itself.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    auto job = engine::GifExport::Start(*runner_, CountingClip(10), path, {}, reports.Callbacks());
    Pump([&] { return reports.Outcomes() > 0; });
    Pump([] { return false; }, std::chrono::milliseconds(200));  // nothing may follow the outcome
    ASSERT_EQ(reports.completed.size(), 1u);
    EXPECT_TRUE(reports.failed.empty());
    EXPECT_EQ(reports.completed[0], path);
    EXPECT_FALSE(reports.offMainThread);
    // One report for each of the ten frames, the last being exactly the whole.
    ASSERT_EQ(reports.progress.size(), 10u);
    EXPECT_TRUE(std::is_sorted(reports.progress.begin(), reports.progress.end()));
    EXPECT_FLOAT_EQ(reports.progress.back(), 1.0f);
    std::string error;
    const auto info = engine::ReadGifInfo(path, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->FrameCount(), 10u);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST_P(GifExportTest, AFileThatCannotBeWrittenIsReportedAsAFailure) {
    const std::string blocker = TempPath("not-a-folder");
    // The temporary stream closes at the end of this statement, leaving a regular file where the
    // export needs a directory.
    std::ofstream(blocker) << "a file where the folder should be";
    Reports reports;
    auto job =
        engine::GifExport::Start(*runner_, CountingClip(3), blocker + "/clip.gif", {}, reports.Callbacks());
    Pump([&] { return reports.Outcomes() > 0; });
    EXPECT_TRUE(reports.completed.empty());
    ASSERT_EQ(reports.failed.size(), 1u);
    EXPECT_NE(reports.failed[0].find("not-a-folder"), std::string::npos) << reports.failed[0];
    EXPECT_TRUE(job->Finished());
    std::filesystem::remove(blocker);
}

TEST_P(GifExportTest, WithoutAClipTheExportFails) {
    Reports reports;
    // A missing clip reaches the caller through the failure callback, just as a write error does.
    auto job = engine::GifExport::Start(*runner_, nullptr, TempPath("none.gif"), {}, reports.Callbacks());
    Pump([&] { return reports.Outcomes() > 0; });
    ASSERT_EQ(reports.failed.size(), 1u);
    EXPECT_TRUE(reports.completed.empty());
}

TEST_P(GifExportTest, ACancelledExportReportsNothingMore) {
    Reports reports;
    const std::string path = TempPath("cancelled.gif");
    auto job = engine::GifExport::Start(*runner_, CountingClip(30, 64, 64), path, {}, reports.Callbacks());
    // Nothing has been pumped yet, so no callback has run. Even progress that the worker posted
    // before the cancel must be dropped, hence the empty list below.
    job->Cancel();
    Pump([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(reports.Outcomes(), 0u);
    EXPECT_TRUE(reports.progress.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The parameter picks the runner in SetUp, and the lambda turns it into a readable test name
// suffix.
INSTANTIATE_TEST_SUITE_P(Runners, GifExportTest, ::testing::Values(true, false),
                         [](const auto& runner) { return runner.param ? "OnAThread" : "FrameByFrame"; });

}  // namespace
