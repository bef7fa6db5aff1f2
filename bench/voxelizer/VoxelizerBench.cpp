// Conversion costs of the engine-free builder, end to end from the file: a 100,000-triangle
// textured UV sphere at 128 and 512 cubes across (load, sampling, grouping and blocks,
// writing), the same with a linear scan for duplicates, a .vox sphere 256 voxels across, and
// reading a 20,000-cube asset; and sampling alone of a voxel-art mesh whose voxels are
// separate cubes. Counters split each run by stage (seconds per conversion) and give rays per
// second. What the convert command runs (the engine-side timeline) is ConvertCommandBench.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "modelgen/VoxelMesh.h"
#include "voxelizer/BoxShell.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelAsset.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/SphereMesh.h"
#include "voxelizer/SurfaceSampler.h"
#include "voxelizer/VoxWriter.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / "cubepaint-bench-voxelizer";
    fs::create_directories(dir);
    return dir;
}

fs::path Sphere() {
    return SphereMesh(Folder());
}

// A voxel-art export: a sphere shell of voxels 48 across and two thick, every voxel its own
// closed cube of edge 1 (inner faces everywhere, about 150,000 triangles) in eight colours.
// Grid rays meet faces behind the outer ones, so the sampler's inside test and its bottom
// probes run on most hits, as they do on such models and never on a smooth mesh.
SourceMesh SeparateVoxelShell() {
    std::vector<modelgen::Voxel> shell;
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 48; ++y) {
            for (int z = 0; z < 48; ++z) {
                const double d =
                    std::sqrt((x - 23.5) * (x - 23.5) + (y - 23.5) * (y - 23.5) + (z - 23.5) * (z - 23.5));
                if (d <= 24.0 && d >= 22.0) {
                    const int m = (x / 6 + z / 6) % 8;
                    shell.push_back(
                        {x, y, z, engine::Color::FromBytes(static_cast<std::uint8_t>(30 * m), 200, 90)});
                }
            }
        }
    }
    return modelgen::VoxelMesh(shell, 1.0f, engine::Vec3{0.0f}, true);
}

// A sphere shell of voxels 256 across in eight colours.
fs::path VoxSphere() {
    const fs::path path = Folder() / "sphere256.vox";
    if (fs::exists(path)) {
        return path;
    }
    VoxScene scene;
    scene.palette = VoxScene::DefaultPalette();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            for (int z = 0; z < 256; ++z) {
                const double d = std::sqrt((x - 127.5) * (x - 127.5) + (y - 127.5) * (y - 127.5) +
                                           (z - 127.5) * (z - 127.5));
                if (d <= 128.0 && d >= 124.0) {
                    scene.voxels.push_back(
                        {x, y, z, static_cast<std::uint8_t>(1 + 30 * ((x / 32 + z / 32) % 8))});
                }
            }
        }
    }
    std::string error;
    auto bytes = VoxWriter::Write(scene, error);
    engine::FileSystem::WriteAtomic(path.string(), bytes->data(), bytes->size());
    return path;
}

void Convert(benchmark::State& state, const fs::path& input, ConvertSettings settings) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    double load = 0, sample = 0, build = 0, write = 0;
    std::uint64_t rays = 0;
    std::size_t cubes = 0;
    for (auto _ : state) {
        ConvertReport report;
        std::string error;
        auto model = Converter::Convert(input.string(), settings, error, &report);
        if (!model) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        ModelAssetWriter::Save(*model, (Folder() / "out.model").string());
        write += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        load += report.loadSeconds;
        sample += report.sampleSeconds;
        build += report.buildSeconds;
        rays += report.rays.rays;
        cubes = report.cubes;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["load_s"] = load / n;
    state.counters["sample_s"] = sample / n;
    state.counters["build_s"] = build / n;
    state.counters["write_s"] = write / n;
    state.counters["cubes"] = static_cast<double>(cubes);
    if (sample > 0) {
        state.counters["rays_per_s"] = static_cast<double>(rays) / sample;
    }
}

ConvertSettings SphereSettings(int threads, bool linear, int across = 128) {
    ConvertSettings s;
    s.sampler.modelVoxelSize = 2.0f / static_cast<float>(across);  // radius 1: a diameter of 2
    s.sampler.threads = threads;
    s.sampler.linearDuplicateScan = linear;
    return s;
}

void BM_SphereOneCore(benchmark::State& state) {
    Convert(state, Sphere(), SphereSettings(1, false));
}
void BM_Sphere512OneCore(benchmark::State& state) {
    Convert(state, Sphere(), SphereSettings(1, false, 512));
}
void BM_SphereAllCores(benchmark::State& state) {
    Convert(state, Sphere(), SphereSettings(0, false));
}
void BM_SphereOneCoreLinearDuplicateScan(benchmark::State& state) {
    Convert(state, Sphere(), SphereSettings(1, true));
}
void BM_Vox256(benchmark::State& state) {
    Convert(state, VoxSphere(), ConvertSettings{});
}

// Sampling alone (no file, no grouping) of the separate-voxel shell at its own voxel size on
// one core.
void BM_SeparateVoxelsOneCore(benchmark::State& state) {
    const SourceMesh mesh = SeparateVoxelShell();
    SamplerSettings settings;
    settings.modelVoxelSize = 1.0f;
    settings.threads = 1;
    std::uint64_t rays = 0;
    std::size_t cubes = 0;
    for (auto _ : state) {
        std::string error;
        SamplerStats stats;
        std::optional<SampledModel> model = SurfaceSampler::Sample(mesh, settings, error, &stats);
        if (!model) {
            state.SkipWithError(error.c_str());
            return;
        }
        rays += stats.rays;
        cubes = model->cubes.size();
    }
    state.counters["cubes"] = static_cast<double>(cubes);
    state.counters["rays_per_s"] = benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate);
}

void BM_Read20000CubeAsset(benchmark::State& state) {
    const VoxScene scene = BoxShellScene();
    std::string error;
    auto bytes = VoxWriter::Write(scene, error);
    const fs::path vox = Folder() / "box20000.vox";
    engine::FileSystem::WriteAtomic(vox.string(), bytes->data(), bytes->size());
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    auto model = Converter::Convert(vox.string(), ConvertSettings{}, error);
    const fs::path asset = Folder() / "box20000.model";
    ModelAssetWriter::Save(*model, asset.string());
    for (auto _ : state) {
        auto read = ModelAssetReader::Load(asset.string(), error);
        benchmark::DoNotOptimize(read);
    }
    state.counters["cubes"] = static_cast<double>(model->CubeCount());
}

}  // namespace

BENCHMARK(BM_SphereOneCore)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Sphere512OneCore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SphereAllCores)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SphereOneCoreLinearDuplicateScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Vox256)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SeparateVoxelsOneCore)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Read20000CubeAsset)->Unit(benchmark::kMillisecond);
