/*
 * Stores the voxels of a box-shaped grid in one flat array, x fastest, then y, then z. Reading
 * outside the grid yields empty, so neighbour lookups need no border checks, while writing there
 * is a caller's error.
 */
#include "modelgen/VoxelGrid.h"

#include <algorithm>
#include <cassert>

namespace modelgen {

VoxelGrid::VoxelGrid(int sizeX, int sizeY, int sizeZ)
    : size_{sizeX, sizeY, sizeZ},
      cells_(
          static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY) * static_cast<std::size_t>(sizeZ),
          0) {
    assert(sizeX > 0 && sizeY > 0 && sizeZ > 0);
}

bool VoxelGrid::Contains(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < size_[0] && y < size_[1] && z < size_[2];
}

std::size_t VoxelGrid::Index(int x, int y, int z) const {
    // In a 4 x 3 x 2 grid, (1, 2, 1) is at (1 * 3 + 2) * 4 + 1 = 21.
    return (static_cast<std::size_t>(z) * static_cast<std::size_t>(size_[1]) + static_cast<std::size_t>(y)) *
               static_cast<std::size_t>(size_[0]) +
           static_cast<std::size_t>(x);
}

std::uint8_t VoxelGrid::At(int x, int y, int z) const {
    return Contains(x, y, z) ? cells_[Index(x, y, z)] : 0;
}

void VoxelGrid::Set(int x, int y, int z, std::uint8_t cell) {
    // Checked only in builds with assertions; otherwise the caller must keep to the bounds.
    assert(Contains(x, y, z));
    cells_[Index(x, y, z)] = cell;
}

int VoxelGrid::FilledCount() const {
    return static_cast<int>(
        std::count_if(cells_.begin(), cells_.end(), [](std::uint8_t c) { return c != 0; }));
}

}  // namespace modelgen
