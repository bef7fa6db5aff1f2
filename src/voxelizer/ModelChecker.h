#pragma once
// The invariants the game relies on in a model asset: colour index = sibling index for each
// group and its cubes, 8-bit colours, a kept face quad on every cube, each cube in exactly one
// block of its group which lists it, listCubeRemains holding every cube once, bottom pairs
// that point at cubes, and a ground quad 1.2 times the footprint.
#include <string>
#include <vector>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class ModelChecker {
public:
    // One line per broken invariant; empty when the model is sound.
    static std::vector<std::string> Check(const ModelAsset& model);
};

}  // namespace Kelvane
