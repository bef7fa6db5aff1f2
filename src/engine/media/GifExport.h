#pragma once
// Exports a clip as a GIF file in the background. The frames are encoded by a job (a worker
// thread at the given priority, or frame by frame where there are no threads, Jobs.h); every
// callback runs on the main thread, in this order: progress (0..1) after each frame, then
// exactly one of completed (the file's path) or failed (the reason). The file is written
// whole or not at all (FileSystem::WriteAtomic), on the main thread once encoding is done.
//
// Cancel stops the encoding after the frame in progress; no callback runs after it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Jobs.h"
#include "engine/media/AnimatedClip.h"

namespace engine {

class GifWriter;

struct GifExportSettings {
    int loop = 0;      // GifWriter's loop: 0 for ever, < 0 once, n repeats
    int quality = 80;  // 1..100, see GifWriter::ColoursForQuality
    ThreadPriority priority = ThreadPriority::BelowNormal;
};

struct GifExportCallbacks {
    std::function<void(float)> progress;
    std::function<void(const std::string& path)> completed;
    std::function<void(const std::string& error)> failed;
};

class GifExport : public std::enable_shared_from_this<GifExport> {
public:
    // `path`: the file to write; its folder is made when missing.
    static std::shared_ptr<GifExport> Start(JobRunner& runner, AnimatedClipPtr clip, std::string path,
                                            GifExportSettings settings, GifExportCallbacks callbacks);
    ~GifExport();
    GifExport(const GifExport&) = delete;
    GifExport& operator=(const GifExport&) = delete;

    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // Done: the completed or failed callback has run.
    bool Finished() const { return finished_; }
    const std::string& Path() const { return path_; }

private:
    GifExport(AnimatedClipPtr clip, std::string path, GifExportSettings settings,
              GifExportCallbacks callbacks);
    // One frame; false once the job has nothing more to do.
    bool Step();
    void Post(std::function<void(GifExport&)> work);
    void WriteFile();
    void Fail(const std::string& error);

    AnimatedClipPtr clip_;
    std::string path_;
    GifExportSettings settings_;
    GifExportCallbacks callbacks_;
    std::unique_ptr<GifWriter> writer_;
    std::size_t next_ = 0;
    std::atomic<bool> cancelled_{false};
    bool finished_ = false;  // main thread only
};

}  // namespace engine
