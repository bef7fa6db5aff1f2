#pragma once
// An off-screen render target: a colour texture with an optional depth buffer. A camera
// whose targetTexture is set draws into it instead of the screen. The GPU objects are made
// on first use, in the current GL context, and freed with the target (or by Release).
#include <cstdint>
#include <memory>

#include "engine/core/Texture.h"

namespace engine {

class RenderTexture {
public:
    // depthBits 0 (no depth buffer), 16 or 24; other values take 24.
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24) {
        return std::make_shared<RenderTexture>(width, height, depthBits);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int DepthBits() const { return depthBits_; }

    // Makes the GPU objects if needed and binds the target for drawing. False (with an
    // error in the log) without a GL context or when the driver refuses the format.
    bool Bind();
    // Frees the GPU objects; the next Bind makes them again.
    void Release();
    bool IsCreated() const { return framebuffer_ != 0; }

    // Copies the rectangle of `into`'s size whose bottom-left corner is (x, y) in this
    // target into `into` at (0, 0), converting to its format. Parts outside the target
    // are left as they were. False when nothing could be read.
    bool ReadPixels(Texture& into, int x = 0, int y = 0);
    // A new texture of this target's size holding its pixels; nullptr on failure.
    TexturePtr ToTexture(TextureFormat format = TextureFormat::RGB8);

private:
    bool Create();

    int width_;
    int height_;
    int depthBits_;
    std::uint64_t contextId_ = 0;
    unsigned framebuffer_ = 0;
    unsigned colorTexture_ = 0;
    unsigned depthBuffer_ = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// Reads a rectangle of the framebuffer bound for reading into `into`, as RenderTexture does.
bool ReadFramebufferPixels(Texture& into, int x, int y, int framebufferWidth, int framebufferHeight);

}  // namespace engine
