/*
 * Stores a picture as one packed run of four bytes per pixel and hands it to libpng as it is. Put
 * writes alpha 255 and Get leaves alpha out, so drawing deals in opaque colours.
 */
#include "modelgen/Image.h"

#include <png.h>

#include <cassert>
#include <stdexcept>

namespace modelgen {

Image::Image(int w, int h, Rgb fill)
    : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Put(x, y, fill);
        }
    }
}

void Image::Put(int x, int y, Rgb c) {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // Widened before multiplying, so a large picture does not overflow int; at width 10, pixel (3,
    // 2) starts at byte (2 * 10 + 3) * 4 = 92.
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = 255;
}

Rgb Image::Get(int x, int y) const {
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void Image::WritePng(const std::filesystem::path& path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows have no padding; a return of 0 means failure.
    if (png_image_write_to_file(&image, path.string().c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::string why = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot write " + path.string() + ": " + why);
    }
}

}  // namespace modelgen
