#pragma once
// A 2D texture held on the CPU: 8-bit RGB or RGBA, rows stored bottom-up (row 0 is the
// bottom of the picture, as texture coordinates and read-back framebuffers count them).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

enum class TextureFormat { RGB8, RGBA8 };

class Texture {
public:
    Texture(int width, int height, TextureFormat format);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    int Channels() const { return format_ == TextureFormat::RGB8 ? 3 : 4; }

    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Bilinear-free lookup at a texture coordinate, wrapping outside 0..1 (nearest texel).
    Color Sample(float u, float v) const;

    // Changes to the pixels must be announced so that GPU copies are refreshed.
    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }

private:
    int width_;
    int height_;
    TextureFormat format_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

// A sprite: a rectangle of a texture with a pivot (0..1 within the rectangle).
struct Sprite {
    TexturePtr texture;
    float x = 0, y = 0, width = 0, height = 0;  // in texels
    float pivotX = 0.5f, pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<Sprite> Create(TexturePtr texture, float pixelsPerUnit = 100.0f);
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
