#pragma once
// The invariants the game relies on in a model asset: set-up values it can work with (a
// positive batch size, a finite pause, a positive cube size), colour index = sibling index for
// each group and its cubes, 8-bit colours, a kept face quad on every cube, each cube in exactly
// one block of its group which lists it, listCubeRemains holding every cube once, bottom pairs
// that point at cubes, a ground quad 1.2 times the footprint, and every cube reachable: met
// first by some ray from outside (CubeReachability), or the game could never paint it.
#include <string>
#include <vector>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class ModelChecker {
public:
    // The game sets a model's cubes up in batches of numberOfCubeEachSetting cubes, waiting
    // delayTime seconds before each; a batch of no cubes never finishes loading, and a
    // batch index past an int's range overflows.
    static constexpr int kMaxCubesEachSetting = 1 << 20;
    static constexpr float kMaxDelayTime = 10.0f;
    // Cubes the quick views of the reachability test miss are searched one by one up to this
    // many (a voxel model has a few in its creases); more are reported as unreachable.
    static constexpr std::size_t kMaxCubesSearched = 5000;

    // One line per broken invariant; empty when the model is sound. `reachability` false
    // leaves out the ray test, for a model whose conversion has just made the same test.
    static std::vector<std::string> Check(const ModelAsset& model, bool reachability = true);
    // The reachability line alone: empty, or how many cubes no ray from outside meets first.
    static std::vector<std::string> CheckReachability(const ModelAsset& model);
    // The model-wide values the game cannot work with (numberOfCubeEachSetting, delayTime,
    // cubeSize), one line each naming the field; part of Check, and refused by the reader.
    static std::vector<std::string> CheckSettings(const ModelAsset& model);
};

}  // namespace Kelvane
