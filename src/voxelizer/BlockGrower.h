#pragma once
// Divides one colour group into bomb blocks: connected regions of cubes whose box colliders
// overlap a sphere of one cube edge around a cube (face, edge and corner neighbours). Cubes
// are visited in child order; a cube's already-blocked neighbours have their blocks merged
// into the first one found (the running block number goes down by one per merge), a cube
// with none opens a new block (the number goes up), and the cube and its unblocked
// neighbours join the block. Overlaps are listed in child order.
#include <vector>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class BlockGrower {
public:
    // Fills the group's blocks and each cube's block; `blockCount` runs on across groups.
    static void Grow(AssetGroup& group, float cubeSize, int& blockCount);
};

}  // namespace Kelvane
