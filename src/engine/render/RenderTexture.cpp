/*
 * Owns an offscreen framebuffer with a colour texture and an optional depth buffer, and copies its
 * pixels back to CPU textures. The GL objects are made by the first Bind, not by the constructor,
 * and are remembered together with the id of the context they belong to. Bind replaces them when
 * that context is no longer the current one. ReadPixels and ToTexture go through Bind and then
 * ReadFramebufferPixels, which works on whatever framebuffer is bound.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

// Makes no GL call, so no context is needed yet. A depth of 0 means no depth buffer, 16 stays 16,
// and anything else becomes 24 (32 gives 24, for instance).
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(width), height_(height), depthBits_(depthBits == 0 ? 0 : (depthBits == 16 ? 16 : 24)) {
    assert(width > 0 && height > 0);
}

RenderTexture::~RenderTexture() {
    Release();
}

// Deletes the objects only while the context that made them is current, since the same numbers
// could name unrelated objects in another one. The names are zeroed either way, so a second call
// does nothing and the next Bind creates afresh.
void RenderTexture::Release() {
    if (framebuffer_ != 0 && contextId_ == GlContext::CurrentId()) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colorTexture_);
        if (depthBuffer_ != 0) {
            glDeleteRenderbuffers(1, &depthBuffer_);
        }
    }
    framebuffer_ = 0;
    colorTexture_ = 0;
    depthBuffer_ = 0;
    contextId_ = 0;
}

// Expects a current context and no live objects, as the names are overwritten. On success the new
// framebuffer is left bound.
bool RenderTexture::Create() {
    // Set before anything can fail, because Release compares it to decide whether the half-built
    // objects may be deleted.
    contextId_ = GlContext::CurrentId();
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter needs mipmaps; with this single level the texture would be
    // incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTexture " + std::to_string(width_) + "x" + std::to_string(height_) +
                   ": framebuffer incomplete (status " + std::to_string(status) + ")");
        // Zeroes framebuffer_, so a later Bind tries to create again instead of binding an
        // incomplete framebuffer.
        Release();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

// Leaves the framebuffer bound but does not set the viewport, which remains up to the caller.
bool RenderTexture::Bind() {
    if (GlContext::CurrentId() == 0) {
        Log::Error("RenderTexture: no GL context to draw with");
        return false;
    }
    if (framebuffer_ != 0 && contextId_ != GlContext::CurrentId()) {
        Release();  // made in a context that is gone; its names mean nothing now
    }
    if (framebuffer_ == 0 && !Create()) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool RenderTexture::ReadPixels(Texture& into, int x, int y) {
    if (!Bind()) {
        return false;
    }
    const bool ok = ReadFramebufferPixels(into, x, y, width_, height_);
    // Goes back to the default framebuffer, not to the one bound before the call, whether or not
    // the read worked.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

TexturePtr RenderTexture::ToTexture(TextureFormat format) {
    auto texture = std::make_shared<Texture>(width_, height_, format);
    return ReadPixels(*texture) ? texture : nullptr;
}

// (x, y) is where the texture's first pixel lies in the framebuffer and may be negative. Texture
// pixels that fall outside the framebuffer keep their old values.
bool ReadFramebufferPixels(Texture& into, int x, int y, int framebufferWidth, int framebufferHeight) {
    // Clip the rectangle to the framebuffer; RGBA bytes are the one read format every
    // OpenGL and OpenGL ES driver must support.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    // With x = -10, a texture 100 wide and a framebuffer 64 wide, columns 0 to 63 are read and
    // land in texture columns 10 to 73.
    const int x1 = std::min(x + into.Width(), framebufferWidth);
    const int y1 = std::min(y + into.Height(), framebufferHeight);
    if (x1 <= x0 || y1 <= y0) {
        Log::Error("ReadPixels: the rectangle lies outside the framebuffer");
        return false;
    }
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Makes the rows tightly packed, as the index arithmetic below assumes, whatever alignment was
    // set earlier.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const auto channels = static_cast<std::size_t>(into.Channels());
    auto& pixels = into.Pixels();
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const std::size_t src = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(col)) *
                                    4;
            const std::size_t dst =
                (static_cast<std::size_t>(row + y0 - y) * static_cast<std::size_t>(into.Width()) +
                 static_cast<std::size_t>(col + x0 - x)) *
                channels;
            // An RGB8 texture takes the first three of the four bytes, dropping alpha. Rows need
            // no flip, since both sides run bottom-up.
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(src), channels,
                        pixels.begin() + static_cast<std::ptrdiff_t>(dst));
        }
    }
    into.MarkChanged();
    return true;
}

}  // namespace engine
