// Reading the 100,000-triangle textured sphere (sphere.obj, .mtl and its PNG texture) into a
// source mesh: through the lean OBJ reader, as the converter does, and through Assimp alone,
// the way it read every file before.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ScratchFolder.h"
#include "engine/core/Log.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/SphereMesh.h"

using namespace Kelvane;

namespace {

class Sphere {
public:
    Sphere() : folder_(bench::ScratchFolder("cubepaint-bench-mesh-read")) {
        std::filesystem::create_directories(folder_);
        path_ = SphereMesh(folder_).string();
    }
    ~Sphere() { bench::RemoveScratchFolder(folder_); }
    Sphere(const Sphere&) = delete;
    Sphere& operator=(const Sphere&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

const Sphere& TheSphere() {
    static const Sphere sphere;
    return sphere;
}

template <typename Load>
void Read(benchmark::State& state, Load load) {
    const std::string& path = TheSphere().Path();
    for (auto _ : state) {
        std::string error;
        std::optional<SourceMesh> mesh = load(path, error, MeshImportSettings{});
        if (!mesh) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(mesh->mesh.positions.data());
    }
    state.counters["triangles"] = 100000;
}

void BM_ReadSphereObj(benchmark::State& state) {
    Read(state, MeshImporter::Load);
}
void BM_ReadSphereObjWithAssimp(benchmark::State& state) {
    Read(state, MeshImporter::LoadWithAssimp);
}

BENCHMARK(BM_ReadSphereObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSphereObjWithAssimp)->Unit(benchmark::kMillisecond);

}  // namespace
