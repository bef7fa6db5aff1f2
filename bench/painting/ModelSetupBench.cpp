// Set-up of a 20,000-cube model in 40 colour groups, each cube with three face quads:
//   BM_InstantiateModel   copying the asset tree into the scene (components woken up)
//   BM_SetupBatches       SetupModelData and every set-up batch, stepping the simulated
//                         clock one batch wait per frame; the waits cost nothing
//   BM_ModelSetupTotal    both, the figure held against the 25 ms target
//   BM_DestroyModel       destroying a set-up model at once (OnDisable, OnDestroy, freeing)
//   BM_ModelMemory        bytes_per_cube and allocs_per_cube: the heap one instantiated model
//                         keeps (every allocation of the process is counted meanwhile), held
//                         against the 2 KiB target; bytes_per_cube_set_up once it is set up
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "ScratchFolder.h"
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

// Counting is switched on only while memory is measured, so the timings carry no cost of
// it. The benchmarks are single-threaded.
bool gCounting = false;
long long gLiveBytes = 0;
long long gLiveAllocs = 0;

void* CountedAlloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (gCounting) {
        gLiveBytes += static_cast<long long>(malloc_usable_size(p));
        ++gLiveAllocs;
    }
    return p;
}

void CountedFree(void* p) {
    if (p != nullptr) {
        if (gCounting) {
            gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
            --gLiveAllocs;
        }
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
    std::string dir = bench::ScratchFolder("cubepaint_bench");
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
        bench::RemoveScratchFolder(dir);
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
    for (auto _ : state) {
        engine::Node* root = bench.Instantiate();
        state.PauseTiming();
        bench.Discard(root);
        state.ResumeTiming();
    }
}

void BM_SetupBatches(benchmark::State& state) {
    Bench& bench = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node* root = bench.Instantiate();
        state.ResumeTiming();
        bench.SetUpFully(root);
        state.PauseTiming();
        bench.Discard(root);
        state.ResumeTiming();
    }
}

// Heap kept by one instantiated model: right after instantiation, and once it is set up.
void BM_ModelMemory(benchmark::State& state) {
    Bench& bench = TheBench();
    long long instantiated = 0;
    long long setUp = 0;
    long long allocs = 0;
    for (auto _ : state) {
        gCounting = true;
        gLiveBytes = 0;
        gLiveAllocs = 0;
        engine::Node* root = bench.Instantiate();
        instantiated = gLiveBytes;
        allocs = gLiveAllocs;
        bench.SetUpFully(root);
        setUp = gLiveBytes;
        gCounting = false;
        bench.Discard(root);
    }
    state.counters["bytes_per_cube"] = static_cast<double>(instantiated) / kCubes;
    state.counters["bytes_per_cube_set_up"] = static_cast<double>(setUp) / kCubes;
    state.counters["allocs_per_cube"] = static_cast<double>(allocs) / kCubes;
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

void BM_DestroyModel(benchmark::State& state) {
    Bench& bench = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node* root = bench.Instantiate();
        bench.SetUpFully(root);
        state.ResumeTiming();
        bench.Discard(root);
    }
}

}  // namespace

BENCHMARK(BM_InstantiateModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSetupTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
