#pragma once
// A 2 by 2 PNG of one colour, for meshes whose materials name a texture file.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>

namespace Kelvane::pngfixture {

inline void WritePng(const std::filesystem::path& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    const std::uint8_t pixels[12] = {r, g, b, r, g, b, r, g, b, r, g, b};
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr), 0);
}

}  // namespace Kelvane::pngfixture
