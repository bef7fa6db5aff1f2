/*
 * Encoding and delivery are split between two threads. The runner calls Step once per frame, and
 * Step alone touches writer_ and next_ until the last frame is encoded; then a posted WriteFile
 * takes over the writer on the main thread. Results travel through Post, which keeps the export
 * alive and drops work once it is cancelled or finished. finished_ therefore needs no lock, while
 * cancelled_ is atomic because Step reads it as well.
 */
#include "engine/media/GifExport.h"

#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/media/GifWriter.h"

namespace engine {

GifExport::GifExport(AnimatedClipPtr clip, std::string path, GifExportSettings settings,
                     GifExportCallbacks callbacks)
    : clip_(std::move(clip)), path_(std::move(path)), settings_(settings), callbacks_(std::move(callbacks)) {}

GifExport::~GifExport() = default;

std::shared_ptr<GifExport> GifExport::Start(JobRunner& runner, AnimatedClipPtr clip, std::string path,
                                            GifExportSettings settings, GifExportCallbacks callbacks) {
    // The constructor is private, so make_shared cannot reach it. A shared_ptr must own the object
    // before Post may call shared_from_this.
    std::shared_ptr<GifExport> job(
        new GifExport(std::move(clip), std::move(path), settings, std::move(callbacks)));
    if (!job->clip_ || job->clip_->FrameCount() == 0) {
        job->Post([](GifExport& self) { self.Fail("there is no clip to export"); });
        return job;
    }
    job->writer_ = std::make_unique<GifWriter>(job->clip_->Width(), job->clip_->Height(), settings.loop);
    // The job holds the export, so it lives until its last step even when nobody else does.
    runner.Run([job] { return job->Step(); }, settings.priority);
    return job;
}

// The flags are tested when the work runs, not when it is posted, so Cancel also silences
// callbacks already queued.
void GifExport::Post(std::function<void(GifExport&)> work) {
    MainThread::Post([self = shared_from_this(), work = std::move(work)] {
        if (!self->cancelled_ && !self->finished_) {
            work(*self);
        }
    });
}

bool GifExport::Step() {
    if (cancelled_) {
        return false;
    }
    const std::size_t count = clip_->FrameCount();
    std::string error;
    const int colours = GifWriter::ColoursForQuality(settings_.quality);
    const int delay = GifWriter::DelayOfFrame(static_cast<int>(next_), clip_->FramesPerSecond());
    if (!writer_->AddFrame(*clip_->Frames()[next_], delay, colours, error)) {
        // The message is captured by value, as Step has returned by the time it is read.
        Post([error](GifExport& self) { self.Fail(error); });
        return false;
    }
    ++next_;
    // Taken as a value now, because the worker may advance next_ before the callback runs. With 45
    // frames it goes from 1/45 to exactly 1.
    const float progress = static_cast<float>(next_) / static_cast<float>(count);
    Post([progress](GifExport& self) {
        if (self.callbacks_.progress) {
            self.callbacks_.progress(progress);
        }
    });
    if (next_ < count) {
        return true;
    }
    if (!writer_->Finish(error)) {
        Post([error](GifExport& self) { self.Fail(error); });
        return false;
    }
    Post([](GifExport& self) { self.WriteFile(); });
    return false;
}

void GifExport::WriteFile() {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // A bare file name has an empty parent path and needs no folder.
    if (!folder.empty() && !FileSystem::CreateDirectories(folder.string())) {
        Fail("the folder " + folder.string() + " cannot be made");
        return;
    }
    // This refers to memory inside writer_, so the writer may be released only after the write and
    // the log line.
    const std::vector<std::uint8_t>& bytes = writer_->Bytes();
    if (!FileSystem::WriteAtomic(path_, bytes.data(), bytes.size())) {
        Fail("the GIF could not be written to " + path_);
        return;
    }
    Log::Info("GIF exported: " + path_ + " (" + std::to_string(clip_->FrameCount()) + " frames, " +
              std::to_string(bytes.size()) + " bytes)");
    writer_.reset();
    // Set before the callback, so Finished() is already true inside it.
    finished_ = true;
    if (callbacks_.completed) {
        callbacks_.completed(path_);
    }
}

void GifExport::Fail(const std::string& error) {
    finished_ = true;
    writer_.reset();
    Log::Error("GIF export failed: " + error);
    if (callbacks_.failed) {
        callbacks_.failed(error);
    }
}

}  // namespace engine
