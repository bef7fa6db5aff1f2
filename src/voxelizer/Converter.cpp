/*
 * Turns one input path into a finished model, timing and reporting each phase on the way. Convert
 * picks one of two loaders by file extension; both fill the same SampledModel, so all later steps
 * are shared. Cubes that cannot be met from outside are then dropped, and only after that is the
 * sampled model moved into a builder, which consumes it. Failures travel back as an empty optional
 * with the reason in `error`, while the report is filled step by step and keeps what was recorded
 * before a failure.
 */
#include "voxelizer/Converter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/CubeReachability.h"
#include "voxelizer/CubeSizing.h"
#include "voxelizer/GridSampler.h"
#include "voxelizer/InputFile.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/VoxReader.h"

namespace Kelvane {

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Only logs: a model over the threshold is still converted, and exactly 40,000 cubes gives no
// warning.
void WarnOfSize(std::size_t cubes, const char* how) {
    if (cubes > Converter::kCubesThatPlayWell) {
        engine::Log::Warning(engine::Format(
            "{0} {1} cubes: models above {2} play poorly on a phone and take long to convert (a smaller "
            "--size helps)",
            how, cubes, Converter::kCubesThatPlayWell));
    }
}

// An error from InputFile passes through unchanged, while VoxReader, which is given only bytes and
// so cannot name the file, has its message prefixed with the path here.
std::optional<SampledModel> SampleVox(const std::string& input, const ConvertSettings& settings,
                                      std::string& error, ConvertReport& r) {
    auto start = std::chrono::steady_clock::now();
    const auto bytes = InputFile::Read(input, error);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<VoxScene> scene = VoxReader::Read(*bytes, error);
    if (!scene) {
        error = engine::Format("'{0}': {1}", input, error);
        return std::nullopt;
    }
    r.loadSeconds = Since(start);
    r.phases.Add("reading the file", r.loadSeconds);
    start = std::chrono::steady_clock::now();
    VoxelSamplerSettings voxels = settings.voxels;
    // The tighter of the two limits wins, and a maxAcross of 0 or less counts as no limit. With
    // cubesAcross 100, a maxAcross of 64 stays 64, while a maxAcross of 0 becomes 100.
    if (settings.cubesAcross > 0) {
        voxels.maxAcross =
            voxels.maxAcross > 0 ? std::min(voxels.maxAcross, settings.cubesAcross) : settings.cubesAcross;
    }
    auto sampled = VoxelSampler::Sample(*scene, voxels, error);
    // Recorded before the result is checked, so a failed sampling still reports its time.
    r.sampleSeconds = Since(start);
    r.phases.Add("finding the exterior voxels", r.sampleSeconds);
    if (sampled) {
        WarnOfSize(sampled->cubes.size(), "the model will have");
    }
    return sampled;
}

std::optional<SampledModel> SampleMesh(const std::string& input, const ConvertSettings& settings,
                                       std::string& error, ConvertReport& r) {
    auto start = std::chrono::steady_clock::now();
    std::optional<SourceMesh> mesh = MeshImporter::Load(input, error, settings.import);
    if (!mesh) {
        return std::nullopt;
    }
    r.loadSeconds = Since(start);
    r.phases.Add("reading the mesh", r.loadSeconds);
    start = std::chrono::steady_clock::now();
    SamplerSettings sampler = settings.sampler;
    // Settles one cube edge from the mesh and the two size settings; the size estimates and both
    // samplers below must use this same value. Failure here is marked as a settings error, so a
    // caller can tell it from an unreadable mesh.
    const std::optional<float> edge = CubeSizing::CubeEdge(
        *mesh, settings.cubesAcross, sampler.modelVoxelSize, Converter::kMaxCubesAcross, error);
    if (!edge) {
        r.badSettings = true;
        return std::nullopt;
    }
    sampler.modelVoxelSize = *edge;
    std::optional<SampledModel> sampled;
    if (settings.onGrid) {
        WarnOfSize(GridSampler::ExpectedCubes(*mesh, sampler.modelVoxelSize), "about");
        sampled = GridSampler::Sample(*mesh, sampler.modelVoxelSize, error, settings.progress);
    } else {
        WarnOfSize(SurfaceSampler::ExpectedCubes(*mesh, sampler), "about");
        // A progress callback already set on the sampler is kept. The lambda holds `settings` by
        // reference, so the sampler must not call it after this function's caller has let the
        // settings go.
        if (settings.progress && !sampler.progress) {
            sampler.progress = [&settings](int sweeps) { settings.progress("sampling", sweeps, 6); };
        }
        sampled = SurfaceSampler::Sample(*mesh, sampler, error, &r.rays);
    }
    r.sampleSeconds = Since(start);
    r.phases.Add("sampling", r.sampleSeconds);
    return sampled;
}

// A cube the touch ray can never meet first can never be painted, and its model never
// finished; overlapping off-grid cubes of a mesh leave such cubes behind others. They show
// nothing, so they go before the cubes are grouped (the bottom flags and face lists go with
// the cubes that stay). Bottom cubes stay: the game paints them for the player.
std::size_t DropUnreachable(SampledModel& sampled, int threads) {
    // Built in the same order as the cubes, so index i in the reachability result means cube i.
    std::vector<engine::Vec3> centres;
    centres.reserve(sampled.cubes.size());
    for (const SampledCube& c : sampled.cubes) {
        centres.push_back(c.position);
    }
    // Find casts a fixed set of views over all cubes; Search then aims extra rays at those still
    // unmet and lowers reach.unreachable for each one it reaches.
    ReachabilityResult reach = CubeReachability::Find(centres, sampled.cubeSize, threads);
    CubeReachability::Search(reach, centres, sampled.cubeSize, ModelChecker::kMaxCubesSearched, threads);
    if (reach.unreachable == 0) {
        return 0;
    }
    std::size_t kept = 0;
    // Compacts in place, keeping the order. If cubes 1 and 3 of five go, cube 2 moves to slot 1
    // and cube 4 to slot 2, leaving kept at 3. As kept never passes i, no cube is overwritten
    // before it has been looked at, and `reach` is still read by the old index.
    for (std::size_t i = 0; i < sampled.cubes.size(); ++i) {
        if (reach.Reachable(i) || sampled.cubes[i].bottom) {
            if (kept != i) {
                sampled.cubes[kept] = std::move(sampled.cubes[i]);
            }
            ++kept;
        }
    }
    // Must be taken before the resize, which discards the old count.
    const std::size_t dropped = sampled.cubes.size() - kept;
    sampled.cubes.resize(kept);
    return dropped;
}

}  // namespace

// Looks at the name only, never the content, and ignores case: "a.VOX" counts, "a.vox.obj" does
// not.
bool Converter::IsVoxFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".vox";
}

std::optional<ModelAsset> Converter::Convert(const std::string& input, const ConvertSettings& settings,
                                             std::string& error, ConvertReport* report) {
    ConvertReport local;
    // Lets the steps below write to `r` without null checks. badSettings is only ever set here,
    // not cleared, so a report should be fresh for each conversion.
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
    // Mesh cubes overlap; voxels deep in the creases of a voxel model can be as hidden.
    const auto reachStart = std::chrono::steady_clock::now();
    r.unreachableDropped = DropUnreachable(*sampled, settings.sampler.threads);
    r.phases.Add("dropping unreachable cubes", Since(reachStart));
    if (r.unreachableDropped > 0) {
        engine::Log::Info(
            engine::Format("dropped {0} cubes that no ray from outside meets first", r.unreachableDropped));
    }
    const auto start = std::chrono::steady_clock::now();
    std::optional<ModelAsset> model;
    // The engine build is handed the phase list to fill itself, whereas the plain builder gets a
    // single "building" entry here. Either way `sampled` has been moved from and must not be read
    // afterwards.
    if (settings.onEngine) {
        model =
            settings.onEngine(std::move(*sampled), settings.build, &r.build, settings.progress, &r.phases);
    } else {
        model = ModelBuilder::Build(std::move(*sampled), settings.build, &r.build);
        r.phases.Add("building", Since(start));
    }
    r.buildSeconds = Since(start);
    r.cubes = model->CubeCount();
    if (model->groups.size() == 1) {
        const Rgba8 c = Rgba8::Quantise(model->groups.front().originalColor);
        engine::Log::Warning(engine::Format(
            "the model has a single colour group ({0}, {1}, {2}, alpha {3}): every cube shows the number 1",
            int{c.r}, int{c.g}, int{c.b}, int{c.a}));
    }
    return model;
}

}  // namespace Kelvane
