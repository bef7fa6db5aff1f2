// The conversion's phases after sampling, on one core, over the cubes sampled from the
// 100,000-triangle textured sphere at 128 and 512 cubes across: grouping the cubes and
// growing their blocks (ModelBuilder), the block growth alone (BlockGrower), checking the
// model (ModelChecker, without the ray test) and writing the asset (ModelAssetWriter).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "ScratchFolder.h"
#include "engine/core/Log.h"
#include "voxelizer/BlockGrower.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/SphereMesh.h"
#include "voxelizer/SurfaceSampler.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

// The sampled cubes are kept beside the model built from them, so building can be timed from its
// real input and the later phases from a finished model.
struct Input {
    SampledModel sampled;
    ModelAsset model;
};

// Sampled and built once per size: sampling the sphere at 512 across takes seconds.
const Input& Sphere(int across) {
    // The library may call a benchmark function several times while it settles the iteration
    // count, and all four benchmarks ask for the same sizes. Map entries stay in place when others
    // are added, so returned references remain valid.
    static std::map<int, Input> cache;
    auto found = cache.find(across);
    if (found == cache.end()) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        const fs::path dir = fs::temp_directory_path() / "cubepaint-bench-model-build";
        fs::create_directories(dir);
        std::string error;
        const auto mesh = MeshImporter::Load(SphereMesh(dir).string(), error);
        SamplerSettings settings;
        // For example, 128 across gives 2 / 128 = 0.015625 and 512 gives 0.00390625.
        settings.modelVoxelSize = 2.0f / static_cast<float>(across);  // the sphere is 2 across
        Input input{std::move(*SurfaceSampler::Sample(*mesh, settings, error)), {}};
        // Passed without a move, so the sampled cubes remain for BM_BuildModel to copy.
        input.model = ModelBuilder::Build(input.sampled, BuildSettings{});
        found = cache.emplace(across, std::move(input)).first;
    }
    return found->second;
}

void CountCubes(benchmark::State& state, const ModelAsset& model) {
    state.counters["cubes"] = static_cast<double>(model.CubeCount());
    state.counters["blocks"] = static_cast<double>(model.BlockCount());
}

void BM_BuildModel(benchmark::State& state) {
    const Input& input = Sphere(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The build is given its cubes to consume, so each iteration needs a fresh copy, made
        // while the clock is stopped.
        SampledModel copy = input.sampled;
        state.ResumeTiming();
        ModelAsset model = ModelBuilder::Build(std::move(copy), BuildSettings{});
        benchmark::DoNotOptimize(model);
        state.PauseTiming();
        // Releases the model while the clock is stopped; otherwise its destructor would run at the
        // end of the iteration, inside the measured time.
        model = {};
        state.ResumeTiming();
    }
    // The cached model was built from the same cubes with the same settings, so its counts hold
    // for the timed builds too.
    CountCubes(state, input.model);
}

void BM_GrowBlocks(benchmark::State& state) {
    // A copy, because growing writes to the groups and the cached model is shared with the other
    // benchmarks.
    ModelAsset model = Sphere(static_cast<int>(state.range(0))).model;
    for (auto _ : state) {
        // Restarts at 0 each iteration and is then carried from group to group.
        int blockCount = 0;
        for (AssetGroup& g : model.groups) {
            BlockGrower::Grow(g, model.cubeSize, blockCount);
        }
        benchmark::DoNotOptimize(blockCount);
    }
    CountCubes(state, model);
}

void BM_CheckModel(benchmark::State& state) {
    const ModelAsset& model = Sphere(static_cast<int>(state.range(0))).model;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ModelChecker::Check(model, false));
    }
    CountCubes(state, model);
}

void BM_SaveModel(benchmark::State& state) {
    const ModelAsset& model = Sphere(static_cast<int>(state.range(0))).model;
    const std::string folder = bench::ScratchFolder("cubepaint-bench-model-save");
    fs::create_directories(folder);
    const std::string path = (fs::path(folder) / "sphere.model").string();
    for (auto _ : state) {
        // Each iteration saves to the same path, so every save after the first finds a file
        // already there.
        benchmark::DoNotOptimize(ModelAssetWriter::Save(model, path));
    }
    CountCubes(state, model);
    bench::RemoveScratchFolder(folder);
}

}  // namespace

BENCHMARK(BM_BuildModel)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GrowBlocks)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CheckModel)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SaveModel)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
