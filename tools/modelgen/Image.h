#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "modelgen/VoxelGrid.h"

namespace modelgen {

/// An 8-bit RGBA picture, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h, Rgb fill);
    void Put(int x, int y, Rgb c);
    Rgb Get(int x, int y) const;

    /// Writes a PNG through libpng; throws std::runtime_error on failure.
    void WritePng(const std::filesystem::path& path) const;
};

}  // namespace modelgen
