// Drawing cost of a 20,000-cube model at 540x960 on the machine's GL driver.
//   ColourGroups:   the painting view: 40 colour groups, each one mesh of its cubes' visible faces
//                   merged with CombineMeshes (what groups show while unpainted or complete).
//   ColourGroupsOverCubeTree: the same, with the 20,000 unpainted cube nodes present in the
//                   scene (renderers off, face nodes inactive): what walking the tree costs.
//   FullCubeGroups: the same groups merged from whole cubes (the rebuild's full-render merge).
//   SeparateCubes:  every cube its own renderer (painted cubes waiting for a merge).
//   Combine:        merging one group's 500 cubes' faces.
// Frame time includes glFinish, so the driver's work is counted, not only the submission.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

constexpr int kCubes = 20000;
constexpr int kGroups = 40;
constexpr int kCubesPerGroup = kCubes / kGroups;
constexpr float kCube = 0.03f;
// A hollow ball one cube thick, as the converter makes from a surface: every cube is on it.
constexpr int kRadius = 41;
constexpr int kSpan = 2 * kRadius + 3;

struct Voxel {
    int x, y, z;
    int group = 0;
};

// Which cells hold a cube; neighbours are looked up here.
class Grid {
public:
    Grid() : cells_(static_cast<std::size_t>(kSpan * kSpan * kSpan), false) {}
    bool Has(int x, int y, int z) const {
        const int i = Index(x, y, z);
        return i >= 0 && cells_[static_cast<std::size_t>(i)];
    }
    void Set(int x, int y, int z) { cells_[static_cast<std::size_t>(Index(x, y, z))] = true; }

private:
    static int Index(int x, int y, int z) {
        x += kRadius + 1;
        y += kRadius + 1;
        z += kRadius + 1;
        if (x < 0 || y < 0 || z < 0 || x >= kSpan || y >= kSpan || z >= kSpan) {
            return -1;
        }
        return (y * kSpan + z) * kSpan + x;
    }
    std::vector<bool> cells_;
};

struct Model {
    std::vector<Voxel> voxels;
    Grid grid;
};

// The first 20,000 cubes of the shell from the bottom up; colour groups are bands of 500.
const Model& TheModel() {
    static const Model model = [] {
        Model m;
        for (int y = -kRadius; y <= kRadius && static_cast<int>(m.voxels.size()) < kCubes; ++y) {
            for (int z = -kRadius; z <= kRadius; ++z) {
                for (int x = -kRadius; x <= kRadius; ++x) {
                    const float d = glm::length(
                        Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
                    if (std::abs(d - static_cast<float>(kRadius) + 0.5f) <= 0.5f &&
                        static_cast<int>(m.voxels.size()) < kCubes) {
                        m.voxels.push_back({x, y, z, static_cast<int>(m.voxels.size()) / kCubesPerGroup});
                        m.grid.Set(x, y, z);
                    }
                }
            }
        }
        return m;
    }();
    return model;
}

int GroupOf(const Voxel& v) {
    return v.group;
}

Vec3 Centre(const Voxel& v) {
    return Vec3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)} * kCube;
}

// The quad transforms of a cube's faces that touch no neighbour.
void VisibleFaces(const Voxel& v, std::vector<CombineInstance>& out) {
    struct Face {
        std::array<int, 3> step;
        Vec3 euler;  // turns the quad (facing -z) to face along `step`
    };
    static const std::array<Face, 6> faces{{{{0, 0, -1}, {0, 0, 0}},
                                            {{0, 0, 1}, {0, 180, 0}},
                                            {{-1, 0, 0}, {0, 90, 0}},
                                            {{1, 0, 0}, {0, -90, 0}},
                                            {{0, 1, 0}, {90, 0, 0}},
                                            {{0, -1, 0}, {-90, 0, 0}}}};
    const Grid& grid = TheModel().grid;
    for (const Face& f : faces) {
        if (grid.Has(v.x + f.step[0], v.y + f.step[1], v.z + f.step[2])) {
            continue;
        }
        const Vec3 normal{static_cast<float>(f.step[0]), static_cast<float>(f.step[1]),
                          static_cast<float>(f.step[2])};
        Mat4 m = glm::translate(Mat4(1.0f), Centre(v) + normal * (kCube * 0.5f));
        m = m * glm::mat4_cast(EulerToQuat(f.euler)) * glm::scale(Mat4(1.0f), Vec3(kCube));
        out.push_back({Mesh::Quad(), m});
    }
}

Color GroupColour(int group) {
    return Color(static_cast<float>(group % 5) / 4.0f, static_cast<float>(group % 7) / 6.0f,
                 static_cast<float>(group % 3) / 2.0f);
}

enum class Mode { ColourGroups, ColourGroupsOverCubeTree, FullCubeGroups, SeparateCubes };

struct World {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Runtime> runtime;
};

// A cube as the painting view holds it while unpainted: its own renderer off, and an
// inactive child of face quads.
void AddUnpaintedCube(Scene& scene, const Voxel& v, const MaterialPtr& material) {
    Node* cube = scene.CreateNode("Cube");
    cube->SetPosition(Centre(v));
    cube->SetLocalScale(Vec3(kCube));
    cube->AddComponent<MeshFilter>(Mesh::Cube());
    cube->AddComponent<MeshRenderer>(material)->SetEnabled(false);
    Node* faces = cube->CreateChild("Faces");
    faces->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        Node* face = faces->CreateChild("Face");
        face->AddComponent<MeshFilter>(Mesh::Quad());
        face->AddComponent<MeshRenderer>(material);
    }
}

bool MakeWorld(World& world, Mode mode) {
    Screen::SetSize(540, 960);
    world.context = GlContext::Create({.width = 540, .height = 960});
    if (!world.context) {
        return false;
    }
    world.renderer = Renderer::Create(*world.context);
    world.runtime = std::make_unique<Runtime>();
    Scene& scene = world.runtime->ActiveScene();
    Node* cameraNode = scene.CreateNode("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->SetRotation(EulerToQuat({30.0f, 45.0f, 0.0f}));
    cameraNode->SetPosition(-cameraNode->Forward() * 5.0f);
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 2.1f;

    auto material = Material::Create("colour");
    const std::vector<Voxel>& voxels = TheModel().voxels;
    std::vector<std::vector<CombineInstance>> parts(kGroups);
    for (const Voxel& v : voxels) {
        const int group = GroupOf(v);
        if (mode == Mode::ColourGroups || mode == Mode::ColourGroupsOverCubeTree) {
            VisibleFaces(v, parts[static_cast<std::size_t>(group)]);
            if (mode == Mode::ColourGroupsOverCubeTree) {
                AddUnpaintedCube(scene, v, material);
            }
        } else if (mode == Mode::FullCubeGroups) {
            Mat4 m = glm::scale(glm::translate(Mat4(1.0f), Centre(v)), Vec3(kCube));
            parts[static_cast<std::size_t>(group)].push_back({Mesh::Cube(), m});
        } else {
            Node* cube = scene.CreateNode("Cube");
            cube->SetPosition(Centre(v));
            cube->SetLocalScale(Vec3(kCube));
            cube->AddComponent<MeshFilter>(Mesh::Cube());
            auto* renderer = cube->AddComponent<MeshRenderer>(material);
            MaterialPropertyBlock block;
            block.SetColor(kColorProperty, GroupColour(group));
            renderer->SetPropertyBlock(block);
        }
    }
    if (mode != Mode::SeparateCubes) {
        for (int group = 0; group < kGroups; ++group) {
            Node* node = scene.CreateNode("newMesh");
            node->AddComponent<MeshFilter>(CombineMeshes(parts[static_cast<std::size_t>(group)]));
            auto* renderer = node->AddComponent<MeshRenderer>(material);
            MaterialPropertyBlock block;
            block.SetColor(kColorProperty, GroupColour(group));
            renderer->SetPropertyBlock(block);
        }
    }
    return true;
}

void BM_RenderFrame(benchmark::State& state, Mode mode) {
    World world;
    if (!MakeWorld(world, mode)) {
        state.SkipWithError("no GL context");
        return;
    }
    Scene& scene = world.runtime->ActiveScene();
    world.renderer->RenderFrame(scene);  // uploads
    glFinish();
    for (auto _ : state) {
        world.renderer->RenderFrame(scene);
        glFinish();
    }
    state.counters["draw_calls"] = world.renderer->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(world.renderer->Stats().triangles);
    state.counters["renderers"] = world.renderer->Stats().renderers;
}

void BM_CombineGroup(benchmark::State& state) {
    std::vector<CombineInstance> parts;
    for (const Voxel& v : TheModel().voxels) {
        if (GroupOf(v) == 0) {
            VisibleFaces(v, parts);
        }
    }
    for (auto _ : state) {
        auto mesh = CombineMeshes(parts);
        benchmark::DoNotOptimize(mesh->positions.data());
    }
    state.counters["quads"] = static_cast<double>(parts.size());
}

BENCHMARK_CAPTURE(BM_RenderFrame, ColourGroups, Mode::ColourGroups)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, ColourGroupsOverCubeTree, Mode::ColourGroupsOverCubeTree)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, FullCubeGroups, Mode::FullCubeGroups)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, SeparateCubes, Mode::SeparateCubes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CombineGroup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
