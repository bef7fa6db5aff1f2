#pragma once
// A recorded clip: frames of one size at a fixed rate, oldest first. Frames are RGBA8
// textures with rows bottom-up, as the GPU reads them back. A clip never changes once made,
// so the player, the GIF export's worker and the sharer may hold it at once; its memory goes
// when the last of them lets go (AnimatedClipPtr), which is what disposing a clip means.
#include <memory>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

class AnimatedClip {
public:
    AnimatedClip(int width, int height, int framesPerSecond, std::vector<TexturePtr> frames);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int FramesPerSecond() const { return fps_; }
    const std::vector<TexturePtr>& Frames() const { return frames_; }
    std::size_t FrameCount() const { return frames_.size(); }
    // Seconds the clip lasts.
    float Length() const;
    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

private:
    int width_;
    int height_;
    int fps_;
    std::vector<TexturePtr> frames_;
};

using AnimatedClipPtr = std::shared_ptr<const AnimatedClip>;

}  // namespace engine
