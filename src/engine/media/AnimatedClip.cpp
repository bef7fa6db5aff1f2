/*
 * Checks a clip's frames as it is built and works out its duration.
 */
#include "engine/media/AnimatedClip.h"

#include <cassert>

namespace engine {

AnimatedClip::AnimatedClip(int width, int height, int framesPerSecond, std::vector<TexturePtr> frames)
    : width_(width), height_(height), fps_(framesPerSecond), frames_(std::move(frames)) {
    assert(width_ > 0 && height_ > 0 && fps_ > 0);
    // With asserts compiled out the loop variable has no use, hence the attribute.
    for ([[maybe_unused]] const TexturePtr& frame : frames_) {
        assert(frame && frame->Width() == width_ && frame->Height() == height_ &&
               frame->Format() == TextureFormat::RGBA8);
    }
}

// 45 frames at 30 per second last 1.5 seconds; a clip without frames lasts 0.
float AnimatedClip::Length() const {
    return static_cast<float>(frames_.size()) / static_cast<float>(fps_);
}

}  // namespace engine
