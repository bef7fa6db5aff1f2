#pragma once
// Divides one colour group into bomb blocks: connected regions of cubes whose box colliders
// overlap a sphere of one cube edge around a cube (face, edge and corner neighbours). Cubes
// are visited in child order; a cube's already-blocked neighbours have their blocks merged
// into the first one found (the running block number goes down by one per merge), a cube
// with none opens a new block (the number goes up), and the cube and its unblocked
// neighbours join the block. Overlaps are listed in child order.
#include <functional>
#include <vector>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class BlockGrower {
public:
    // Lists into `out` the cubes (by index, in child order) that overlap the sphere around
    // cube `cube`, the cube itself included.
    using Overlaps = std::function<void(int cube, std::vector<int>& out)>;

    // Fills the group's blocks and each cube's block; `blockCount` runs on across groups.
    static void Grow(AssetGroup& group, float cubeSize, int& blockCount);
    // The same, given the group's cube positions in child order.
    static void Grow(AssetGroup& group, const std::vector<engine::Vec3>& positions, float cubeSize,
                     int& blockCount);
    // The same growth over `cubes` cubes whose neighbours `overlapping` finds: the blocks in
    // the order they opened, and each cube's block among them.
    static std::vector<AssetBlock> Grow(std::size_t cubes, const Overlaps& overlapping, int& blockCount,
                                        std::vector<int>& blockOf);
};

}  // namespace Kelvane
