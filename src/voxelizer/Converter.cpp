#include "voxelizer/Converter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/VoxReader.h"
#include "voxelizer/VoxelizationTest.h"

namespace Kelvane {

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<SampledModel> SampleVox(const std::string& input, const ConvertSettings& settings,
                                      std::string& error, ConvertReport& r) {
    auto start = std::chrono::steady_clock::now();
    const auto bytes = engine::FileSystem::ReadBytes(input);
    if (!bytes) {
        error = engine::Format("cannot read '{0}'", input);
        return std::nullopt;
    }
    std::optional<VoxScene> scene = VoxReader::Read(*bytes, error);
    if (!scene) {
        error = engine::Format("'{0}': {1}", input, error);
        return std::nullopt;
    }
    r.loadSeconds = Since(start);
    start = std::chrono::steady_clock::now();
    auto sampled = VoxelSampler::Sample(*scene, settings.voxels, error);
    r.sampleSeconds = Since(start);
    return sampled;
}

std::optional<SampledModel> SampleMesh(const std::string& input, const ConvertSettings& settings,
                                       std::string& error, ConvertReport& r) {
    auto start = std::chrono::steady_clock::now();
    std::optional<SourceMesh> mesh = MeshImporter::Load(input, error);
    if (!mesh) {
        return std::nullopt;
    }
    r.loadSeconds = Since(start);
    start = std::chrono::steady_clock::now();
    auto sampled = SurfaceSampler::Sample(*mesh, settings.sampler, error, &r.rays);
    r.sampleSeconds = Since(start);
    return sampled;
}

}  // namespace

bool Converter::IsVoxFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".vox";
}

std::optional<ModelAsset> Converter::Convert(const std::string& input, const ConvertSettings& settings,
                                             std::string& error, ConvertReport* report) {
    ConvertReport local;
    ConvertReport& r = report != nullptr ? *report : local;
    std::optional<SampledModel> sampled =
        IsVoxFile(input) ? SampleVox(input, settings, error, r) : SampleMesh(input, settings, error, r);
    if (!sampled) {
        return std::nullopt;
    }
    if (sampled->cubes.empty()) {
        error = engine::Format("'{0}' gave no cubes", input);
        return std::nullopt;
    }
    const auto start = std::chrono::steady_clock::now();
    ModelAsset model = settings.onEngine ? VoxelizationTest::Run(*sampled, settings.build, &r.build)
                                         : ModelBuilder::Build(*sampled, settings.build, &r.build);
    r.buildSeconds = Since(start);
    r.cubes = model.CubeCount();
    if (r.cubes > kCubesThatPlayWell) {
        engine::Log::Warning(engine::Format(
            "{0} cubes: models above {1} play poorly on a phone (a larger voxel size or --max-size helps)",
            r.cubes, kCubesThatPlayWell));
    }
    return model;
}

}  // namespace Kelvane
