#pragma once
// Turns sampled cubes into a model: colour groups in the order their colours first appear,
// each group's cubes in the order they join it (cubes seen from below only first, as they
// join at the end of the sampling frame, then all others), the bottom-cube pairs, the
// level-of-detail materials, the blocks and the ground quad.
#include <string>

#include "voxelizer/ModelAsset.h"
#include "voxelizer/SampledModel.h"

namespace Kelvane {

struct BuildSettings {
    std::string modelName = "NewModel";
    int numberMaterials = 32;  // colour numbers available; bounds the number of groups
    int maxColors = 0;         // when positive, ask for at most this many groups
    int lodMaterials = 1;      // far-view materials; later groups share the last
    int numberOfCubeEachSetting = 200;
    float delayTime = 0.1f;
};

struct BuildReport {
    std::size_t sampledColors = 0;  // distinct 8-bit colours the cubes had
    std::size_t groups = 0;
    float largestMergeDistance = 0;  // CIELAB distance of the widest colour merge, 0 if none
};

class ModelBuilder {
public:
    static ModelAsset Build(const SampledModel& sampled, const BuildSettings& settings,
                            BuildReport* report = nullptr);
};

}  // namespace Kelvane
