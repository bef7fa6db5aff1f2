/*
 * A renderer hook feeds this code: after a camera has drawn, OnCameraDrawn first moves finished
 * copies from the grabber into the ring, then starts a new one if its time has come. Record must
 * run before anything is captured, since it makes the grabber, the scratch texture and the hook.
 * Stop takes the hook away, drains the grabber and turns the ring into a clip. recording_ and
 * hook_ are separate states: disabling drops the hook but leaves recording_ set, so Stop can still
 * deliver.
 */
#include "engine/media/ClipRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/media/FrameGrabber.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

// Just the settings are copied; hook, grabber and ring keep their defaults, so two recorders never
// share a hook id or GPU objects.
ClipRecorder::ClipRecorder(const ClipRecorder& other)
    : ComponentT<ClipRecorder>(other),
      setUp_(other.setUp_),
      autoHeight_(other.autoHeight_),
      width_(other.width_),
      height_(other.height_),
      fps_(other.fps_),
      bufferSeconds_(other.bufferSeconds_) {}

ClipRecorder::ClipRecorder() = default;

ClipRecorder::~ClipRecorder() {
    StopHook();
}

void ClipRecorder::Setup(bool autoHeight, int width, int height, int framesPerSecond, int bufferSeconds) {
    autoHeight_ = autoHeight;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    fps_ = std::max(framesPerSecond, 1);
    bufferSeconds_ = std::max(bufferSeconds, 1);
    setUp_ = true;
}

bool ClipRecorder::Record() {
    if (recording_) {
        // The clip returned here is discarded, which is how an unfinished recording is dropped.
        Stop();
    }
    Camera* camera = GetNode()->GetComponent<Camera>();
    Renderer* renderer = Renderer::Current();
    if (!setUp_ || camera == nullptr || renderer == nullptr) {
        Log::Warning(std::string("ClipRecorder: nothing is recorded: ") + (!setUp_ ? "not set up"
                                                                           : camera == nullptr
                                                                               ? "no camera on its node"
                                                                               : "no renderer"));
        return false;
    }
    clipWidth_ = width_;
    clipHeight_ = height_;
    if (autoHeight_) {
        // Width 320 at aspect 1.5 gives 213.33, rounded to 213.
        clipHeight_ = std::max(1, static_cast<int>(std::lround(width_ / camera->Aspect())));
    }
    if (!grabber_ || grabber_->Width() != clipWidth_ || grabber_->Height() != clipHeight_) {
        grabber_ = std::make_unique<FrameGrabber>(clipWidth_, clipHeight_);
    }
    // A reused grabber may still hold captures of the previous recording; they must not enter the
    // new ring.
    grabber_->Reset();
    // The ring's textures go with each clip, so every recording starts with new ones.
    ring_.clear();
    first_ = 0;
    count_ = 0;
    scratch_ = std::make_shared<Texture>(clipWidth_, clipHeight_, TextureFormat::RGBA8);
    nextCapture_ = -1.0;  // the first frame drawn from now on
    recording_ = true;
    // The hook holds a handle instead of `this`, and does nothing once Get yields null.
    Handle<ClipRecorder> self(this);
    hook_ = renderer->AddCameraHook([self](Camera& drawn, int w, int h) {
        if (ClipRecorder* recorder = self.Get()) {
            recorder->OnCameraDrawn(drawn, w, h);
        }
    });
    return true;
}

void ClipRecorder::OnCameraDrawn(Camera& camera, int width, int height) {
    // The hook is told of other cameras too, so the drawn one is compared with the node's own.
    if (!recording_ || &camera != GetNode()->GetComponent<Camera>()) {
        return;
    }
    CollectFinished(false);
    const double now = Time::Now();
    if (nextCapture_ < 0.0) {
        nextCapture_ = now;
    }
    if (now + 1e-6 < nextCapture_) {
        return;
    }
    // At 15 fps the interval is 0.067 s. If a capture due at 1.067 is drawn at 1.5, the next is
    // due at max(1.133, 1.533) = 1.533.
    const double interval = 1.0 / fps_;
    // A long frame does not make a burst of catch-up captures.
    nextCapture_ = std::max(nextCapture_ + interval, now + interval * 0.5);
    grabber_->Capture(width, height);
}

void ClipRecorder::CollectFinished(bool wait) {
    while (grabber_ && grabber_->InFlight() > 0 && grabber_->Collect(*scratch_, wait)) {
        Push(*scratch_);
    }
}

// The frame is copied because the caller reuses the same scratch texture for the next one.
void ClipRecorder::Push(const Texture& frame) {
    const auto capacity = static_cast<std::size_t>(Capacity());
    if (ring_.size() < capacity) {
        ring_.push_back(std::make_shared<Texture>(frame));
        ++count_;
        return;
    }
    // Full: the newest frame takes the oldest one's place.
    Texture& slot = *ring_[first_];
    slot.Pixels() = frame.Pixels();
    slot.MarkChanged();
    // With 45 slots and first_ at 0, slot 0 now holds the newest frame and slot 1 the oldest;
    // count_ stays 45.
    first_ = (first_ + 1) % capacity;
}

AnimatedClipPtr ClipRecorder::Stop() {
    if (!recording_) {
        return nullptr;
    }
    recording_ = false;
    StopHook();
    CollectFinished(true);
    std::vector<TexturePtr> frames;
    frames.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        // Unrolls the ring: with 45 slots and first_ at 2 the order is 2 to 44, then 0 and 1.
        frames.push_back(ring_[(first_ + i) % ring_.size()]);
    }
    ring_.clear();
    first_ = 0;
    count_ = 0;
    if (frames.empty()) {
        return nullptr;
    }
    return std::make_shared<AnimatedClip>(clipWidth_, clipHeight_, fps_, std::move(frames));
}

// An id of 0 means no hook, so repeated calls do nothing.
void ClipRecorder::StopHook() {
    if (hook_ != 0) {
        if (Renderer* renderer = Renderer::Current()) {
            renderer->RemoveCameraHook(hook_);
        }
        hook_ = 0;
    }
}

void ClipRecorder::OnDisable() {
    // A camera that is switched off draws nothing more; what it recorded so far stays for Stop.
    StopHook();
}

}  // namespace engine
