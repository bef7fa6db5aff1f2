// One painting frame on a 20,000-cube model (40 colour groups of 500 cubes, three face
// quads each), seen from above by an orthographic camera so the top group's 500 cubes are
// all in view and the selected colour:
//   BM_PaintingFrame     the painting controller's frame with the pointer held on the next
//                        unpainted cube: one ray through the scene's box colliders, the cube
//                        painted, the record, group and painted-list bookkeeping
//   BM_MissFrame         the same frame over a cube that is painted already (ray, no paint)
//   BM_WholeFrame        a whole engine frame while painting (every component's update, the
//                        tasks), for context
// Each run paints at most kPaintable cubes of one fresh model, so no group completes.
#include <benchmark/benchmark.h>

#include "painting/PaintingBenchScene.h"

namespace {

using namespace paintbench;

PaintingBench& TheBench() {
    static PaintingBench bench;
    return bench;
}

void BM_PaintingFrame(benchmark::State& state) {
    PaintingBench& bench = TheBench();
    bench.OpenFresh();
    const std::size_t before = bench.player->coloredObject.size();
    int next = 0;
    for (auto _ : state) {
        bench.PointAt(next++);
        bench.player->HandleTouch();
    }
    state.counters["painted"] = static_cast<double>(bench.player->coloredObject.size() - before);
}

void BM_MissFrame(benchmark::State& state) {
    PaintingBench& bench = TheBench();
    bench.OpenFresh();
    bench.PointAt(0);
    bench.player->HandleTouch();
    for (auto _ : state) {
        bench.PointAt(0);
        bench.player->HandleTouch();
    }
}

void BM_WholeFrame(benchmark::State& state) {
    PaintingBench& bench = TheBench();
    bench.OpenFresh();
    const std::size_t before = bench.player->coloredObject.size();
    int next = 0;
    for (auto _ : state) {
        bench.mouse->position = bench.targets[static_cast<std::size_t>(next++)];
        bench.runtime.Step();
    }
    state.counters["painted"] = static_cast<double>(bench.player->coloredObject.size() - before);
}

}  // namespace

BENCHMARK(BM_PaintingFrame)->Unit(benchmark::kMicrosecond)->Iterations(kPaintable)->Repetitions(5);
BENCHMARK(BM_MissFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond)->Iterations(kPaintable)->Repetitions(3);

BENCHMARK_MAIN();
