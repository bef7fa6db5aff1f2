#pragma once
// One conversion from a source file to a model: a .vox file through the voxel reader, any
// other file through the mesh importer and the surface sampler; then grouping and blocks.
#include <functional>
#include <optional>
#include <string>

#include "voxelizer/MeshImporter.h"
#include "voxelizer/ModelAsset.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/Progress.h"
#include "voxelizer/SurfaceSampler.h"
#include "voxelizer/VoxelSampler.h"

namespace Kelvane {

using EngineBuild = std::function<ModelAsset(SampledModel sampled, const BuildSettings& settings,
                                             BuildReport* report, Progress progress, PhaseTimes* phases)>;

struct ConvertSettings {
    MeshImportSettings import;
    // When positive: this many cubes across the model's largest side. For a mesh it sets the
    // sampler's cube edge (instead of modelVoxelSize); a .vox is resampled to at most this
    // many voxels across (merged by whole factors, never enlarged).
    int cubesAcross = 0;
    SamplerSettings sampler;
    VoxelSamplerSettings voxels;
    BuildSettings build;
    // When set, builds the model as the converter component does it, over the engine's clock
    // (VoxelizationTest::Run), instead of the engine-free ModelBuilder; both give the same
    // model. It is handed in rather than called here so that a program converting without the
    // engine links none of the game and its sound and windowing libraries.
    EngineBuild onEngine;
    // Sample a mesh onto the voxel grid (GridSampler) instead of placing a cube at each ray hit.
    bool onGrid = false;
    // Told how far each long step is (sampling, and the steps of the build).
    Progress progress;
};

struct ConvertReport {
    double loadSeconds = 0;
    double sampleSeconds = 0;
    double buildSeconds = 0;
    SamplerStats rays;
    BuildReport build;
    std::size_t cubes = 0;
    // Sampled cubes dropped because no ray from outside meets them first (CubeReachability).
    std::size_t unreachableDropped = 0;
    // The conversion failed because of a setting (a cube edge too small for the mesh), not
    // because of the input.
    bool badSettings = false;
    // Every phase of the conversion in order, with its seconds.
    PhaseTimes phases;
};

class Converter {
public:
    // Above this many cubes a model plays poorly on a phone; the conversion warns before it
    // builds the model (for a mesh, before sampling, from the expected count).
    static constexpr std::size_t kCubesThatPlayWell = 40000;
    // The most cubes a mesh may be sampled into across its largest side.
    static constexpr int kMaxCubesAcross = 1024;

    static std::optional<ModelAsset> Convert(const std::string& input, const ConvertSettings& settings,
                                             std::string& error, ConvertReport* report = nullptr);
    static bool IsVoxFile(const std::string& path);
};

}  // namespace Kelvane
