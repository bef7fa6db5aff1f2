// Set-up of a 20,000-cube model in 40 colour groups, each cube with three face quads:
//   BM_InstantiateModel   copying the asset tree into the scene (components woken up)
//   BM_SetupBatches       SetupModelData and every set-up batch, stepping the simulated
//                         clock one batch wait per frame; the waits cost nothing
//   BM_ModelSetupTotal    both, the figure held against the 25 ms target
// Counters: bytes_per_cube and allocs_per_cube are the heap the instantiated model keeps
// (measured by counting every allocation of the process), against the 2 KiB target.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "catalogue/CharacterManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "painting/Model.h"
#include "painting/ModelTemplate.h"
#include "painting/PlayerController.h"
#include "persistence/DataController.h"

namespace {

std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gLiveAllocs{0};

void* CountedAlloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    gLiveBytes += static_cast<long long>(malloc_usable_size(p));
    ++gLiveAllocs;
    return p;
}

void CountedFree(void* p) {
    if (p != nullptr) {
        gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
        --gLiveAllocs;
        std::free(p);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}

namespace {

using namespace Kelvane;

constexpr int kGroups = 40;
constexpr int kCubesPerGroup = 500;
constexpr int kCubes = kGroups * kCubesPerGroup;

// The game scene the set-up talks to, on a throw-away data folder.
struct Bench {
    std::string dir = std::filesystem::temp_directory_path().string() + "/cubepaint_bench";
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Node> asset;

    Bench() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        engine::FileSystem::SetPersistentDataPath(dir);
        runtime = std::make_unique<engine::Runtime>(0.1);
        engine::Scene& scene = runtime->ActiveScene();
        auto* manager = scene.CreateNode("GameManager")->AddComponent<GameManager>();
        auto* player = scene.CreateNode("PlayerController")->AddComponent<PlayerController>();
        player->colorMaterial = engine::Material::Create("color");
        manager->playerController = player;
        scene.CreateNode("CharacterManager")->AddComponent<CharacterManager>();
        DataController::Instance();
        runtime->Step();
        asset = BuildModelTemplate(ModelShape(std::vector<int>(kGroups, kCubesPerGroup), 3, 2));
    }
    ~Bench() {
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    engine::Node* Instantiate() { return runtime->ActiveScene().Instantiate(*asset); }
    void SetUpFully(engine::Node* root) {
        root->GetComponent<Model>()->SetupModelData();
        while (runtime->Tasks().RunningCount() > 0) {
            runtime->Step();
        }
    }
    void Discard(engine::Node* root) {
        engine::DestroyImmediate(root);
        runtime->Step();
    }
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

void BM_InstantiateModel(benchmark::State& state) {
    Bench& bench = TheBench();
    long long bytes = 0;
    long long allocs = 0;
    for (auto _ : state) {
        const long long bytesBefore = gLiveBytes;
        const long long allocsBefore = gLiveAllocs;
        engine::Node* root = bench.Instantiate();
        state.PauseTiming();
        bench.runtime->Step();  // the first frame: Start of every new component
        bytes = gLiveBytes - bytesBefore;
        allocs = gLiveAllocs - allocsBefore;
        bench.Discard(root);
        state.ResumeTiming();
    }
    state.counters["bytes_per_cube"] = static_cast<double>(bytes) / kCubes;
    state.counters["allocs_per_cube"] = static_cast<double>(allocs) / kCubes;
}

void BM_SetupBatches(benchmark::State& state) {
    Bench& bench = TheBench();
    long long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long long bytesBefore = gLiveBytes;
        engine::Node* root = bench.Instantiate();
        state.ResumeTiming();
        bench.SetUpFully(root);
        state.PauseTiming();
        bytes = gLiveBytes - bytesBefore;
        bench.Discard(root);
        state.ResumeTiming();
    }
    state.counters["bytes_per_cube_set_up"] = static_cast<double>(bytes) / kCubes;
}

void BM_ModelSetupTotal(benchmark::State& state) {
    Bench& bench = TheBench();
    for (auto _ : state) {
        engine::Node* root = bench.Instantiate();
        bench.SetUpFully(root);
        state.PauseTiming();
        bench.Discard(root);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_InstantiateModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSetupTotal)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
