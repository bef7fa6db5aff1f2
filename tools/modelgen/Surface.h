#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "modelgen/VoxelGrid.h"

namespace modelgen {

/// The six face directions of a voxel, in the order +x, -x, +y, -y, +z, -z.
inline constexpr std::array<std::array<int, 3>, 6> kFaceNormals = {
    {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

/// What of a grid can be seen from outside: the empty cells connected to the
/// space around the grid ("outside air"), and the filled voxels that touch it.
/// Air pockets sealed inside the model are not outside air, so faces towards
/// them never show.
class Surface {
public:
    explicit Surface(const VoxelGrid& grid);

    /// True for an empty cell reachable from outside; cells beyond the grid are outside air.
    bool OutsideAir(int x, int y, int z) const;
    /// True when the face of a filled voxel in direction `face` (index into kFaceNormals) touches outside
    /// air.
    bool FaceVisible(int x, int y, int z, int face) const;
    /// Bit i set when face i of the voxel is visible; 0 for enclosed or empty cells.
    std::uint8_t VisibleFaces(int x, int y, int z) const;

    /// The filled voxels with at least one visible face, in x-fastest order.
    const std::vector<Voxel>& VisibleVoxels() const { return visible_; }
    /// Distinct palette entries among the visible voxels.
    int VisibleColorCount() const;

    /// A copy of the grid holding only the visible voxels, its palette reduced
    /// to the colours they use (in palette order).
    VoxelGrid Shell() const;

private:
    VoxelGrid grid_;                 // a copy, so a Surface may outlive the grid it was made from
    std::vector<std::uint8_t> air_;  // padded by one cell on every side
    std::vector<Voxel> visible_;

    std::size_t PaddedIndex(int x, int y, int z) const;
};

}  // namespace modelgen
