// Opening a 20,000-cube model: reading its asset and building the node tree (the first open
// of a resource path), and instantiating that tree into the scene (every open). Counters give
// the share of each stage and the size of the tree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "voxelizer/BoxShell.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelLibrary.h"
#include "voxelizer/VoxWriter.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

// A hollow 60 x 58 x 58 box shell: 19,952 cubes in eight colours, as models/bench/box.model.
fs::path Folder() {
    // The initialiser runs once, on the first call, so both benchmarks open the same asset and
    // later calls only return the path.
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "cubepaint-bench-load";
        fs::create_directories(d / "models/bench");
        const VoxScene scene = BoxShellScene();
        std::string error;
        auto bytes = VoxWriter::Write(scene, error);
        const fs::path vox = d / "box.vox";
        engine::FileSystem::WriteAtomic(vox.string(), bytes->data(), bytes->size());
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        // The converter takes a file path, so the scene has to be on disk as box.vox before this
        // step.
        auto model = Converter::Convert(vox.string(), ConvertSettings{}, error);
        ModelAssetWriter::Save(*model, (d / "models/bench/box.model").string());
        return d;
    }();
    return dir;
}

ModelTreeMaterials Materials() {
    ModelTreeMaterials m;
    m.model.colorMaterial = engine::Material::Create("color");
    for (int i = 0; i < 32; ++i) {
        // The index starts at 0 and the names at 1, giving number1 to number32.
        m.model.numberMaterials.push_back(engine::Material::Create("number" + std::to_string(i + 1)));
    }
    m.model.farViewMaterials = {engine::Material::Create("farView1")};
    return m;
}

// Counts the node itself plus all its descendants, so a leaf gives 1 and a node with two leaves
// gives 3.
std::size_t CountNodes(const engine::Node& n) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < n.ChildCount(); ++i) {
        count += CountNodes(*n.GetChild(i));
    }
    return count;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The first open of a path: read, build, instantiate.
void BM_LoadAndInstantiate20000Cubes(benchmark::State& state) {
    const std::string folder = Folder().string();
    const ModelTreeMaterials materials = Materials();
    // Never stepped here; it only provides the scene that receives the copies.
    engine::Runtime rt{0.1};
    double read = 0;
    double build = 0;
    double instantiate = 0;
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string error;
        auto asset = ModelAssetReader::Load(folder + "/models/bench/box.model", error);
        read += Seconds(t0);
        // The clock restarts before each stage, so the three sums do not overlap.
        t0 = std::chrono::steady_clock::now();
        auto tree = ModelTreeBuilder::Build(*asset, materials);
        build += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        engine::Node* copy = rt.ActiveScene().Instantiate(*tree);
        instantiate += Seconds(t0);
        state.PauseTiming();
        // Counting and tearing down happen with the clock stopped. Destroying the copy each time
        // also keeps the scene from growing from one iteration to the next. The asset itself is
        // released at the end of the loop body, after timing resumes, so the reported time
        // includes that release while the three stage counters do not.
        nodes = CountNodes(*copy);
        rt.ActiveScene().DestroyImmediate(copy);
        tree.reset();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    // Summed seconds become mean milliseconds: 0.5 s over 10 iterations gives 50.
    state.counters["read_ms"] = read / n * 1000;
    state.counters["build_ms"] = build / n * 1000;
    state.counters["instantiate_ms"] = instantiate / n * 1000;
    state.counters["nodes"] = static_cast<double>(nodes);
}

// Later opens of the same path: the library's tree is instantiated.
void BM_Instantiate20000CubesFromLibrary(benchmark::State& state) {
    // Has to outlive the loop, because the tree instantiated below belongs to it.
    ModelLibrary library(Folder().string(), Materials());
    engine::Runtime rt{0.1};
    std::string error;
    // Loaded before the loop, so reading and building are not measured. The path is relative to
    // the library's folder and leaves off the .model extension that the file was saved with.
    const engine::Node* tree = library.Load("models/bench/box", error);
    for (auto _ : state) {
        engine::Node* copy = rt.ActiveScene().Instantiate(*tree);
        state.PauseTiming();
        // Removes the copy off the clock, so each iteration instantiates into a scene without
        // earlier copies.
        rt.ActiveScene().DestroyImmediate(copy);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_LoadAndInstantiate20000Cubes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Instantiate20000CubesFromLibrary)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
