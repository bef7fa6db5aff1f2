#pragma once
// Records what the camera on its node draws as a clip: while recording it keeps the last
// `bufferSeconds` of frames at `framesPerSecond` in a ring, read back from the GPU a little
// later (FrameGrabber) so that drawing never waits for the copy.
//
// Frame timeline while recording (the camera draws in the Render phase):
//   frame N      the camera has drawn: a capture is due when N's time has reached the next
//                capture time (every 1 / fps seconds of game time); the GPU shrinks the
//                picture and starts copying it to memory
//   frame N+1..  finished copies are collected into the ring, oldest first; once the ring
//                holds fps x bufferSeconds frames the oldest is overwritten
//   Stop         waits for the copies still in flight, and hands the ring over as a clip
//
// Set-up: with autoHeight the clip's height follows the camera's aspect at the start of
// each recording (width x height of the camera's pixels, scaled to `width`); otherwise the
// picture is cropped to width x height, centred. Recording needs the engine's renderer; a
// recorder without one records nothing, with a warning.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/AnimatedClip.h"

namespace engine {

class Camera;
class FrameGrabber;

class ClipRecorder final : public ComponentT<ClipRecorder> {
public:
    ClipRecorder();
    // A copy is set up alike and not recording.
    ClipRecorder(const ClipRecorder& other);
    ~ClipRecorder() override;
    ClipRecorder& operator=(const ClipRecorder&) = delete;

    void Setup(bool autoHeight, int width, int height, int framesPerSecond, int bufferSeconds);
    bool IsSetUp() const { return setUp_; }

    // Starts a new recording (an unfinished one is dropped). False when there is nothing to
    // record with: not set up, no camera on the node, or no renderer.
    bool Record();
    // Ends the recording; the clip holds the frames recorded, oldest first, or is nullptr
    // when none was.
    AnimatedClipPtr Stop();
    bool IsRecording() const { return recording_; }

    // The clip size of the current (or last) recording.
    int ClipWidth() const { return clipWidth_; }
    int ClipHeight() const { return clipHeight_; }
    int FramesPerSecond() const { return fps_; }
    int Capacity() const { return fps_ * bufferSeconds_; }
    // Frames held now.
    std::size_t FrameCount() const { return count_; }

    void OnDisable() override;

private:
    void OnCameraDrawn(Camera& camera, int width, int height);
    void CollectFinished(bool wait);
    void Push(const Texture& frame);
    void StopHook();

    bool setUp_ = false;
    bool autoHeight_ = true;
    int width_ = 320;
    int height_ = 480;
    int fps_ = 15;
    int bufferSeconds_ = 3;

    bool recording_ = false;
    int clipWidth_ = 0;
    int clipHeight_ = 0;
    double nextCapture_ = 0.0;
    int hook_ = 0;
    std::unique_ptr<FrameGrabber> grabber_;
    std::vector<TexturePtr> ring_;
    std::size_t first_ = 0;  // oldest frame's slot
    std::size_t count_ = 0;
    std::shared_ptr<Texture> scratch_;
};

}  // namespace engine
