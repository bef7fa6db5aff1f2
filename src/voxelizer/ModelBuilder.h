#pragma once
// Turns sampled cubes into a model: colour groups in the order their colours first appear,
// each group's cubes in the order they join it, the bottom-cube pairs, the level-of-detail
// materials, the blocks and the ground quad. It gives at once what the converter's timeline
// makes over a second, and in the same order:
//
//   when               converter (scene nodes)                   here
//   sampling frame     cubes made, each handed to its colour's   cubes in creation order; a new
//                      bucket (listCubeRemains appended)         colour opens the next group
//   end of that frame  bottom cubes join their groups, each      bottom cubes first in their
//                      pair (group, child index) recorded        group; pair = (group, count so far)
//   + 0.01 s           all other cubes join                      then the others, creation order
//   + 0.2 s            per group: hidden face quads removed,     keptFaces; lodMaterial; heights
//                      surface mesh, "LODObject"/"LODObjectOrg"
//   + 1 s              ground quad; blocks per group in order;   ground; BlockGrower per group;
//                      bottom pairs stored on the model          coloredBotCubeIndex
//
// Colours are fitted to the number materials before any group opens (see ColorMerger), so
// every group's colour index is its sibling index.
#include <string>
#include <vector>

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
    // The colour each sampled cube ends up with once the colours fit the settings' limit.
    static std::vector<Rgba8> FitColors(const SampledModel& sampled, const BuildSettings& settings,
                                        BuildReport& report);
};

}  // namespace Kelvane
