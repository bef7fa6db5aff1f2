// The reachability pass of the conversion (CubeReachability) on one core: the cubes sampled
// from the 100,000-triangle textured sphere at 128 and 512 cubes across. Counters: cubes,
// cubes found unreachable, and the pass's seconds per cube.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "voxelizer/CubeReachability.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/SphereMesh.h"
#include "voxelizer/SurfaceSampler.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

// Sampled once per size: sampling the sphere at 512 across takes longer than the pass.
const std::vector<engine::Vec3>& Centres(int across, float& cubeSize) {
    static std::map<int, std::pair<std::vector<engine::Vec3>, float>> cache;
    auto found = cache.find(across);
    if (found == cache.end()) {
        const fs::path dir = fs::temp_directory_path() / "cubepaint-bench-reachability";
        fs::create_directories(dir);
        std::string error;
        const auto mesh = MeshImporter::Load(SphereMesh(dir).string(), error);
        SamplerSettings settings;
        settings.modelVoxelSize = 2.0f / static_cast<float>(across);  // the sphere is 2 across
        const auto sampled = SurfaceSampler::Sample(*mesh, settings, error);
        std::vector<engine::Vec3> centres;
        for (const SampledCube& c : sampled->cubes) {
            centres.push_back(c.position);
        }
        found = cache.emplace(across, std::make_pair(std::move(centres), sampled->cubeSize)).first;
    }
    cubeSize = found->second.second;
    return found->second.first;
}

void BM_ReachabilitySphere(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    float cubeSize = 0;
    const std::vector<engine::Vec3>& centres = Centres(static_cast<int>(state.range(0)), cubeSize);
    std::size_t unreachable = 0;
    for (auto _ : state) {
        unreachable = CubeReachability::Find(centres, cubeSize, 1).unreachable;
    }
    state.counters["cubes"] = static_cast<double>(centres.size());
    state.counters["unreachable"] = static_cast<double>(unreachable);
    state.counters["s_per_cube"] =
        benchmark::Counter(static_cast<double>(centres.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ReachabilitySphere)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
