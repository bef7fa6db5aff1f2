// One press of the magnifier on a 20,000-cube model (the painting benchmarks' model: 40 colour
// groups of 500 cubes, a solid slab of box colliders), through PlayerController::FindCubeRemain
// with the main camera's CameraMovement and the game scene's turning colliders:
//   BM_MagnifierTurnWalledIn  the selected colour's first remaining cube lies inside the slab:
//                             all six axis views miss and the tilted search runs to its end
//                             (two sweeps of 36 lines), then the far view of its side
//   BM_MagnifierTurnAxisView  the first remaining cube is on the slab's edge: the first free
//                             axis view is taken, for contrast
// Target: the walled-in turn under 5 ms, so that pressing the button never drops a frame.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "camera/CameraMovement.h"
#include "camera/TurningColliders.h"
#include "painting/ColorController.h"
#include "painting/PaintingBenchScene.h"
#include "palette/MagnifierManager.h"

namespace {

using namespace paintbench;
using Kelvane::PlayerController;

constexpr int kInnerGroup = kGroups / 2;
constexpr int kInnerCube = 8 * 32 + 16;  // row 8, column 16 of the group's layer

struct MagnifierBench {
    PaintingBench scene;
    Kelvane::CameraMovement* movement = nullptr;
    Kelvane::MagnifierManager* magnifiers = nullptr;

    MagnifierBench() {
        engine::Node& camera = scene.camera->node();
        movement = camera.AddComponent<Kelvane::CameraMovement>();
        Kelvane::TurningColliders::AddPlane(camera);
        // Around the slab the model's cubes make (32 x 40 x 16 cells of 0.1).
        movement->facings =
            Kelvane::TurningColliders::AddFacings(scene.runtime.ActiveScene(), {1.55f, 1.95f, 0.75f}, 2.2f);
        magnifiers = scene.runtime.ActiveScene()
                         .CreateNode("MagnifierManager")
                         ->AddComponent<Kelvane::MagnifierManager>();
        scene.player->cameraMovement = movement;
        scene.OpenFresh();
        movement->originalTarget = PlayerController::currentModel;
        movement->Initial();
        scene.runtime.Step();
        magnifiers->SetMagnifiers(1 << 30);
    }

    // Selects the middle group and puts `cube` first among its remaining cubes.
    void FirstRemaining(int cube) {
        scene.player->ChangeColorIndex(kInnerGroup, false, false);
        auto* group =
            PlayerController::currentModel->GetChild(kInnerGroup)->GetComponent<Kelvane::ColorController>();
        std::swap(group->listCubeRemains.front(), group->listCubeRemains[static_cast<std::size_t>(cube)]);
    }

    void Press(benchmark::State& state) {
        for (auto _ : state) {
            scene.player->cubeFound.Reset();  // the same cube again would turn nothing
            scene.player->FindCubeRemain();
        }
        state.counters["size"] = static_cast<double>(scene.camera->orthographicSize);
    }
};

MagnifierBench& TheBench() {
    static MagnifierBench bench;
    return bench;
}

void BM_MagnifierTurnWalledIn(benchmark::State& state) {
    MagnifierBench& bench = TheBench();
    bench.FirstRemaining(kInnerCube);
    bench.Press(state);
    bench.FirstRemaining(kInnerCube);
}

void BM_MagnifierTurnAxisView(benchmark::State& state) {
    MagnifierBench& bench = TheBench();
    bench.Press(state);
}

}  // namespace

BENCHMARK(BM_MagnifierTurnWalledIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagnifierTurnAxisView)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
