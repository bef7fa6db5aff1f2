// Colour groups of a 20,000-cube model (40 groups of 500 cubes, three face quads each):
//   BM_MergeFiftyCubes     one per-frame merge of 50 painted cubes into a "newMesh" node
//                          (the merge and its bookkeeping; the painting before it is not timed)
//   BM_RebuildMerge150     one merge of 150 whole cubes, as the rebuild's replay makes them
//   BM_DrawFrame/<state>   one frame drawn by the renderer at 540x960 on an offscreen context,
//                          with the draw calls and triangles of that frame as counters:
//                            Unpainted      every group through its far-view level
//                            Waiting        49 painted cubes per group, below the threshold
//                            HalfMerged     250 cubes per group painted and merged in 5 batches
//                            Complete       every group complete, drawn as its own mesh
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>

#include "ScratchFolder.h"
#include "catalogue/CharacterManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "game/GameManager.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "painting/ModelTemplate.h"
#include "painting/PlayerController.h"
#include "persistence/DataController.h"

namespace {

using namespace Kelvane;

constexpr int kGroups = 40;
constexpr int kCubesPerGroup = 500;

struct Bench {
    std::string dir = bench::ScratchFolder("cubepaint_bench_groups");
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Node> asset;
    PlayerController* player = nullptr;
    engine::Node* root = nullptr;

    Bench() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        engine::FileSystem::SetPersistentDataPath(dir);
        runtime = std::make_unique<engine::Runtime>(0.1);
        engine::Scene& scene = runtime->ActiveScene();
        auto* manager = scene.CreateNode("GameManager")->AddComponent<GameManager>();
        manager->assistBottomPainting = false;
        player = scene.CreateNode("PlayerController")->AddComponent<PlayerController>();
        player->colorMaterial = engine::Material::Create("color");
        manager->playerController = player;
        scene.CreateNode("CharacterManager")->AddComponent<CharacterManager>();
        DataController::Instance();
        runtime->Step();
        ModelShape shape(std::vector<int>(kGroups, kCubesPerGroup), 3, 2);
        shape.farMaterial = engine::Material::Create("far", engine::Color(0.9f, 0.9f, 0.9f, 1));
        asset = BuildModelTemplate(shape);
    }
    ~Bench() {
        runtime.reset();
        bench::RemoveScratchFolder(dir);
    }
    // A fresh copy of the model, set up for play.
    void Open() {
        if (root != nullptr) {
            engine::DestroyImmediate(root);
        }
        root = runtime->ActiveScene().Instantiate(*asset);
        PlayerController::currentModel = root;
        root->GetComponent<Model>()->SetupModelData();
        while (runtime->Tasks().RunningCount() > 0) {
            runtime->Step();
        }
        runtime->Step();  // the painting controller's ready step, at the end of a frame
        // Completing the last colour then leaves the finished model standing: the
        // completion rebuild starts only while play input is on.
        PlayerController::isPlay = false;
    }
    ColorController& Group(int g) const {
        return *root->GetChild(static_cast<std::size_t>(g))->GetComponent<ColorController>();
    }
    // Paints the next `n` unpainted cubes of group g as touch painting does.
    void Paint(int g, int n) {
        ColorController& group = Group(g);
        for (int i = 0; i < n && !group.listCubeRemains.empty(); ++i) {
            engine::Node* cube = group.listCubeRemains.front().Get();
            Model::currentData->listColoredObjectIndex->push_back({g, cube->GetSiblingIndex()});
            cube->GetComponent<CubeController>()->ActiveObject();
            group.RemoveFromList(cube, false, true);
            player->coloredObject.emplace_back(cube);
        }
    }
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

void BM_MergeFiftyCubes(benchmark::State& state) {
    Bench& bench = TheBench();
    bench.Open();
    int group = 0;
    for (auto _ : state) {
        if (bench.Group(group).listCubeRemains.size() < 50) {
            if (++group == kGroups) {
                bench.Open();
                group = 0;
            }
        }
        bench.Paint(group, 50);
        ColorController& colors = bench.Group(group);
        const auto start = std::chrono::steady_clock::now();
        colors.Update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!colors.tempMeshObjects.empty()) {
            benchmark::DoNotOptimize(colors.tempMeshObjects.back().Get());
        }
    }
}

void BM_RebuildMerge150(benchmark::State& state) {
    Bench& bench = TheBench();
    bench.Open();
    ColorController& group = bench.Group(0);
    std::vector<engine::Handle<engine::Node>> cubes;
    for (int c = 0; c < 150; ++c) {
        cubes.emplace_back(group.GetNode()->GetChild(static_cast<std::size_t>(c)));
    }
    for (auto _ : state) {
        engine::Node* merged = group.CombineMesh(cubes, true);
        state.PauseTiming();
        engine::DestroyImmediate(merged);
        state.ResumeTiming();
    }
}

enum class Paint { Unpainted, Waiting, HalfMerged, Complete };

struct Screen {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
};

void BM_DrawFrame(benchmark::State& state, Paint paint) {
    Bench& bench = TheBench();
    Screen screen;
    screen.context = engine::GlContext::Create({.width = 540, .height = 960});
    screen.renderer = screen.context ? engine::Renderer::Create(*screen.context) : nullptr;
    if (!screen.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Scene& scene = bench.runtime->ActiveScene();
    engine::Node* cameraNode = scene.CreateNode("Main Camera");
    cameraNode->SetTag(engine::kMainCameraTag);
    cameraNode->SetPosition(engine::Vec3(1.6f, 2.0f, -5.0f));
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 2.4f;

    bench.Open();
    for (int g = 0; g < kGroups; ++g) {
        const int cubes = paint == Paint::Waiting      ? 49
                          : paint == Paint::HalfMerged ? 250
                          : paint == Paint::Complete   ? kCubesPerGroup
                                                       : 0;
        for (int done = 0; done < cubes; done += 50) {
            bench.Paint(g, std::min(50, cubes - done));
            bench.runtime->Step();  // the merge of a batch that reached the threshold
        }
    }
    bench.runtime->Step();
    screen.renderer->RenderFrame(scene);  // uploads
    glFinish();
    for (auto _ : state) {
        screen.renderer->RenderFrame(scene);
        glFinish();
    }
    const engine::RenderStats& stats = screen.renderer->Stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["renderers"] = stats.renderers;
    engine::DestroyImmediate(bench.root);
    bench.root = nullptr;
    engine::DestroyImmediate(cameraNode);
}

}  // namespace

BENCHMARK(BM_MergeFiftyCubes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_RebuildMerge150)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawFrame, Unpainted, Paint::Unpainted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawFrame, Waiting, Paint::Waiting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawFrame, HalfMerged, Paint::HalfMerged)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawFrame, Complete, Paint::Complete)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
