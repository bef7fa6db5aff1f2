// A whole engine frame with drawing on the painting benchmarks' 20,000-cube model, at
// 540 x 960 on the machine's GL driver: Runtime::Step with the interface system and the
// renderer attached as the application attaches them, then glFinish, so the driver's work
// is counted. Real time is the whole frame; CPU time is the main thread's share of it.
//   BM_RenderedFrame/idle      the model open, nothing touched: what every frame costs
//   BM_RenderedFrame/painting  the pointer held on the next unpainted cube of the top
//                              group: each frame paints one (its face quads appear; every
//                              fiftieth frame without a finger would merge them)
#include <benchmark/benchmark.h>

#include "painting/RenderedBenchWorld.h"

namespace {

using namespace paintbench;

using World = RenderedWorld;

World& TheWorld() {
    return RenderedWorld::Get();
}

void Frame(World& world) {
    world.Frame();
}

void Report(benchmark::State& state, const World& world) {
    const engine::RenderStats& stats = world.renderer->Stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["renderers"] = stats.renderers;
    state.counters["culled"] = stats.culled;
}

void BM_RenderedFrameIdle(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.bench) {
        state.SkipWithError("no GL context");
        return;
    }
    world.bench->OpenFresh();
    world.bench->mouse->held = false;
    Frame(world);
    for (auto _ : state) {
        Frame(world);
    }
    Report(state, world);
}

void BM_RenderedFramePainting(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.bench) {
        state.SkipWithError("no GL context");
        return;
    }
    PaintingBench& bench = *world.bench;
    bench.mouse->held = true;
    bench.OpenFresh();
    const std::size_t before = bench.player->coloredObject.size();
    int next = 0;
    for (auto _ : state) {
        bench.mouse->position = bench.targets[static_cast<std::size_t>(next++)];
        Frame(world);
    }
    state.counters["painted"] = static_cast<double>(bench.player->coloredObject.size() - before);
    Report(state, world);
}

}  // namespace

BENCHMARK(BM_RenderedFrameIdle)->Name("BM_RenderedFrame/idle")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderedFramePainting)
    ->Name("BM_RenderedFrame/painting")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kPaintable)
    ->Repetitions(3);

BENCHMARK_MAIN();
