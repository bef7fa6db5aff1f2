// Ray and rebuild costs of the collision world for a model of 20,000 cube colliders: a
// solid 20 x 25 x 40 block of cubes of edge 0.04, as the converter makes them (unit box
// colliders on scaled cube nodes under one model root). The box benchmarks run on both
// backends: /0 Embree (desktops and phones), /1 the hierarchy on boxes (the browser).
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr int kX = 20, kY = 25, kZ = 40;  // 20,000 cubes
constexpr float kCube = 0.04f;

Vec3 CubePosition(int x, int y, int z) {
    return Vec3{float(x) - kX / 2.0f, float(y), float(z) - kZ / 2.0f} * kCube;
}

// Makes the benchmark's worlds on the backend of its argument, for its run.
class UseBackend {
public:
    explicit UseBackend(benchmark::State& state) {
        const auto kind = state.range(0) == 0 ? PhysicsBackendKind::Embree : PhysicsBackendKind::Boxes;
        PhysicsWorld::SetDefaultBackend(kind);
        state.SetLabel(kind == PhysicsBackendKind::Embree ? "Embree" : "boxes");
    }
    ~UseBackend() { PhysicsWorld::SetDefaultBackend(previous_); }
    UseBackend(const UseBackend&) = delete;
    UseBackend& operator=(const UseBackend&) = delete;

private:
    PhysicsBackendKind previous_ = PhysicsWorld::DefaultBackend();
};

Node* BuildModel(Scene& scene) {
    Node* root = scene.CreateNode("model");
    for (int x = 0; x < kX; ++x) {
        for (int y = 0; y < kY; ++y) {
            for (int z = 0; z < kZ; ++z) {
                Node* cube = root->CreateChild("cube");
                cube->SetLocalPosition(CubePosition(x, y, z));
                cube->SetLocalScale(Vec3{kCube});
                cube->AddComponent<BoxCollider>();
            }
        }
    }
    return root;
}

// Rays from a camera sphere around the model towards points inside it, like touch rays.
std::vector<Ray> MakeRays(std::size_t count) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    const Vec3 middle = CubePosition(kX / 2, kY / 2, kZ / 2);
    while (rays.size() < count) {
        const Vec3 d{unit(rng), unit(rng), unit(rng)};
        if (glm::length(d) < 0.1f) {
            continue;
        }
        const Vec3 origin = middle + glm::normalize(d) * 3.0f;
        const Vec3 target = middle + Vec3{unit(rng) * 0.4f, unit(rng) * 0.5f, unit(rng) * 0.8f};
        rays.push_back({origin, glm::normalize(target - origin)});
    }
    return rays;
}

void BM_SceneRaycastNearest20kBoxes(benchmark::State& state) {
    const UseBackend backend(state);
    Runtime runtime;
    BuildModel(runtime.ActiveScene());
    const std::vector<Ray> rays = MakeRays(4096);
    RaycastHit hit;
    Physics::Raycast(rays[0], hit, 100.0f);  // builds the world once
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(rays[i++ & 4095], hit, 100.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_SceneRaycastNearest20kBoxes)->Arg(0)->Arg(1);

void BM_SceneRaycastAll20kBoxes(benchmark::State& state) {
    const UseBackend backend(state);
    Runtime runtime;
    BuildModel(runtime.ActiveScene());
    const std::vector<Ray> rays = MakeRays(4096);
    Physics::RaycastAll(rays[0]);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::RaycastAll(rays[i++ & 4095]));
    }
}
BENCHMARK(BM_SceneRaycastAll20kBoxes)->Arg(0)->Arg(1);

void BM_SceneOverlapSphere20kBoxes(benchmark::State& state) {
    const UseBackend backend(state);
    Runtime runtime;
    BuildModel(runtime.ActiveScene());
    Physics::OverlapSphere({0, 0, 0}, kCube);
    int i = 0;
    for (auto _ : state) {
        const int k = i++;
        const Vec3 p = CubePosition(k % kX, k / kX % kY, k / (kX * kY) % kZ);
        benchmark::DoNotOptimize(Physics::OverlapSphere(p, kCube));
    }
}
BENCHMARK(BM_SceneOverlapSphere20kBoxes)->Arg(0)->Arg(1);

// Moving the model root invalidates all 20,000 colliders; the next ray rebuilds the world.
void BM_SceneRebuild20kBoxes(benchmark::State& state) {
    const UseBackend backend(state);
    Runtime runtime;
    Node* root = BuildModel(runtime.ActiveScene());
    const Ray ray{{0, 0.5f, -3}, {0, 0, 1}};
    RaycastHit hit;
    float x = 0.0f;
    for (auto _ : state) {
        x = x == 0.0f ? 0.001f : 0.0f;
        root->SetPosition({x, 0, 0});
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
    }
    state.SetItemsProcessed(state.iterations() * kX * kY * kZ);
}
BENCHMARK(BM_SceneRebuild20kBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The standalone world: adding 20,000 boxes and committing.
void BM_WorldBuild20kBoxes(benchmark::State& state) {
    const UseBackend backend(state);
    std::vector<Mat4> placements;
    for (int x = 0; x < kX; ++x) {
        for (int y = 0; y < kY; ++y) {
            for (int z = 0; z < kZ; ++z) {
                placements.push_back(
                    glm::scale(glm::translate(Mat4(1.0f), CubePosition(x, y, z)), Vec3{kCube}));
            }
        }
    }
    PhysicsWorld world;
    for (auto _ : state) {
        world.Clear();
        for (std::size_t i = 0; i < placements.size(); ++i) {
            world.AddBox(placements[i], Vec3{0.0f}, Vec3{1.0f}, i);
        }
        world.Commit();
    }
}
BENCHMARK(BM_WorldBuild20kBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A camera turn's pattern: the centring plane is switched on, one ray is cast, and it is
// switched off again; only the small overlay is rebuilt.
void BM_SceneToggleOneColliderAndRay(benchmark::State& state) {
    Runtime runtime;
    BuildModel(runtime.ActiveScene());
    Node* plane = runtime.ActiveScene().CreateNode("Plane");
    plane->SetPosition({0, 0.5f, -2});
    plane->SetLocalScale({10, 10, 0});
    plane->AddComponent<BoxCollider>();
    const Ray ray{{0, 0.5f, 0}, {0, 0, -1}};
    RaycastHit hit;
    Physics::Raycast(ray, hit);
    for (auto _ : state) {
        plane->SetActive(false);
        plane->SetActive(true);
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
    }
}
BENCHMARK(BM_SceneToggleOneColliderAndRay);

// A frame that casts one ray with nothing changed: the cost of the change check and query.
void BM_SceneUnchangedFrameRay(benchmark::State& state) {
    Runtime runtime;
    BuildModel(runtime.ActiveScene());
    Node* camera = runtime.ActiveScene().CreateNode("camera");
    const Ray ray{{0, 0.5f, -3}, {0, 0, 1}};
    RaycastHit hit;
    Physics::Raycast(ray, hit);
    float z = 0.0f;
    for (auto _ : state) {
        camera->SetPosition({0, 0, z += 0.001f});  // moving a node without colliders
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
    }
}
BENCHMARK(BM_SceneUnchangedFrameRay);

// The converter's case: one large textured mesh (the 20,000 cubes' faces as one mesh of
// 240,000 triangles), queried from several threads at once.
const PhysicsWorld& SharedMeshWorld() {
    static const PhysicsWorld* world = [] {
        auto mesh = std::make_shared<Mesh>();
        const Mesh& cube = *Mesh::Cube();
        for (int x = 0; x < kX; ++x) {
            for (int y = 0; y < kY; ++y) {
                for (int z = 0; z < kZ; ++z) {
                    const auto base = static_cast<std::uint32_t>(mesh->positions.size());
                    for (std::size_t i = 0; i < cube.positions.size(); ++i) {
                        mesh->positions.push_back(cube.positions[i] * kCube + CubePosition(x, y, z));
                        mesh->uvs.push_back(cube.uvs[i]);
                    }
                    for (std::uint32_t index : cube.indices) {
                        mesh->indices.push_back(base + index);
                    }
                }
            }
        }
        auto* w = new PhysicsWorld;
        w->AddMesh(Mat4(1.0f), mesh, 0);
        w->Commit();
        return w;
    }();
    return *world;
}

void BM_WorldRaycastMeshParallel(benchmark::State& state) {
    const PhysicsWorld& world = SharedMeshWorld();
    const std::vector<Ray> rays = MakeRays(4096);
    PhysicsHit hit;
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 997;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Raycast(rays[i++ & 4095], hit));
    }
}
BENCHMARK(BM_WorldRaycastMeshParallel)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
