/*
 * Stores pixels as tightly packed bytes and reads or writes them by texel or by texture
 * coordinate. Sample turns a coordinate into a texel and leaves the decoding to GetPixel.
 */
#include "engine/core/Texture.h"

#include <cassert>
#include <cmath>

namespace engine {

// Pixels start at zero, so a new RGBA8 texture is fully transparent.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(width),
      height_(height),
      format_(format),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                  static_cast<std::size_t>(format == TextureFormat::RGB8 ? 3 : 4),
              0) {
    assert(width > 0 && height > 0);
}

Color Texture::GetPixel(int x, int y) const {
    // Both coordinates must lie inside the texture. In an RGB8 texture 4 wide, texel (1, 2) starts
    // at byte (2 * 4 + 1) * 3 = 27.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
        static_cast<std::size_t>(Channels());
    const std::uint8_t a = format_ == TextureFormat::RGBA8 ? pixels_[i + 3] : 255;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], a);
}

// Leaves the version as it is; call MarkChanged once the edits are done.
void Texture::SetPixel(int x, int y, Color c) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
        static_cast<std::size_t>(Channels());
    pixels_[i] = c.R8();
    pixels_[i + 1] = c.G8();
    pixels_[i + 2] = c.B8();
    if (format_ == TextureFormat::RGBA8) {
        pixels_[i + 3] = c.A8();
    }
}

Color Texture::Sample(float u, float v) const {
    // Subtracting the floor wraps negatives too: -0.25 becomes 0.75, which is column 3 of 4.
    u -= std::floor(u);
    v -= std::floor(v);
    int x = static_cast<int>(u * static_cast<float>(width_));
    int y = static_cast<int>(v * static_cast<float>(height_));
    // A tiny negative coordinate can round up to exactly 1.0 after wrapping, which would index one
    // past the edge.
    x = x >= width_ ? width_ - 1 : x;
    y = y >= height_ ? height_ - 1 : y;
    return GetPixel(x, y);
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    // The size is read before the pointer is moved away below, and the sprite covers the whole
    // texture.
    s->width = static_cast<float>(texture->Width());
    s->height = static_cast<float>(texture->Height());
    s->pixelsPerUnit = pixelsPerUnit;
    s->texture = std::move(texture);
    return s;
}

}  // namespace engine
