#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modelgen {

/// An sRGB colour, 8 bits per channel.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// A named entry of a model's palette.
struct PaletteEntry {
    std::string name;
    Rgb rgb;
};

/// Integer voxel coordinates; y is up, the model's front faces -z.
struct Voxel {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const Voxel&, const Voxel&) = default;
};

/// A dense voxel grid: each cell holds 0 (empty) or a palette index + 1.
class VoxelGrid {
public:
    VoxelGrid() = default;
    VoxelGrid(int sizeX, int sizeY, int sizeZ);

    int SizeX() const { return size_[0]; }
    int SizeY() const { return size_[1]; }
    int SizeZ() const { return size_[2]; }
    bool Contains(int x, int y, int z) const;

    /// 0 for empty or outside the grid, else palette index + 1.
    std::uint8_t At(int x, int y, int z) const;
    void Set(int x, int y, int z, std::uint8_t cell);
    bool Filled(int x, int y, int z) const { return At(x, y, z) != 0; }

    /// Number of filled cells, enclosed ones included.
    int FilledCount() const;

    std::vector<PaletteEntry> palette;

private:
    std::size_t Index(int x, int y, int z) const;

    std::array<int, 3> size_{0, 0, 0};
    std::vector<std::uint8_t> cells_;
};

}  // namespace modelgen
