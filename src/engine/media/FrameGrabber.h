#pragma once
// Reads small copies of what a camera drew back from the GPU without waiting for it.
//
// Capture (in the frame, while the drawn framebuffer is bound for reading):
//   1. the GPU shrinks the picture: halving blits with linear filtering while the picture is
//      more than twice the wanted size (each one averages 2 x 2 pixels), then one linear
//      blit to the wanted size; the source is cropped to the wanted aspect, centred
//   2. glReadPixels into a pixel buffer object starts the copy to memory, and a fence marks
//      its end; the call returns at once
// Collect (a later frame): a capture whose fence has passed is mapped and copied out. The
// buffers form a ring; when every one is still in flight the oldest is waited for.
//
// Needs a current GL context (OpenGL 3.3 or ES 3.0); the GPU objects are freed with it.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

class FrameGrabber {
public:
    static constexpr int kSlots = 4;

    FrameGrabber(int width, int height);
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Starts a read-back of the framebuffer bound now, whose size is given. False when the
    // GPU objects cannot be made.
    bool Capture(int sourceWidth, int sourceHeight);
    // Copies the oldest finished capture into `into` (RGBA8, this grabber's size); false when
    // none has finished. `wait`: waits for the oldest one instead.
    bool Collect(Texture& into, bool wait = false);
    std::size_t InFlight() const { return inFlight_.size(); }
    // Forgets captures in flight.
    void Reset();

private:
    struct Target {
        int width = 0;
        int height = 0;
        unsigned framebuffer = 0;
        unsigned texture = 0;
    };
    struct Slot {
        unsigned buffer = 0;
        void* fence = nullptr;
    };

    bool Prepare();
    Target& TargetOfSize(int width, int height);
    void FreeTargets();

    int width_;
    int height_;
    std::uint64_t contextId_ = 0;
    std::vector<Target> targets_;  // the last is the final size; the others the halving steps
    Slot slots_[kSlots];
    int nextSlot_ = 0;
    std::deque<int> inFlight_;  // slot indices, oldest first
};

}  // namespace engine
