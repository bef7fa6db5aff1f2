#pragma once
// A MagicaVoxel scene flattened into one set of voxels, in the file's own axes (z up).
#include <array>
#include <cstdint>
#include <vector>

#include "voxelizer/SampledModel.h"

namespace Kelvane {

struct VoxVoxel {
    int x = 0;
    int y = 0;
    int z = 0;
    std::uint8_t colorIndex = 0;  // 1..255; 0 means empty and never appears here
};

struct VoxScene {
    // palette[i] is the colour of colour index i; palette[0] is unused.
    std::array<Rgba8, 256> palette{};
    bool hasPalette = false;  // false: the file had no RGBA chunk and the default applies
    std::vector<VoxVoxel> voxels;

    // The palette MagicaVoxel uses for files without an RGBA chunk.
    static const std::array<Rgba8, 256>& DefaultPalette();
};

}  // namespace Kelvane
