// One thumbnail capture of a 19,952-cube model (the hollow box shell of the conversion
// benchmarks, converted and opened as the game opens it) on the machine's GL driver, at the
// game's 400 x 400:
//   Capture:     TakeScreenShot::StartScreenShot, everything a save pays: aim, render into a
//                new target, read back, encode, write the file, release the target.
//   Render:      the thumbnail camera drawing the model into a 400-square target (glFinish
//                included, so the driver's work is counted).
//   ReadBack:    reading that target into an RGB texture.
//   EncodeWrite: PNG encoding of the picture and the atomic file write.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/TakeScreenShot.h"
#include "catalogue/ThumbnailCamera.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/GlContext.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "painting/PlayerController.h"
#include "voxelizer/BoxShell.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelTreeBuilder.h"
#include "voxelizer/VoxWriter.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

constexpr int kSize = ThumbnailCamera::kResolution;

struct World {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Node> tree;
    TakeScreenShot* shot = nullptr;
    engine::Camera* thumbnail = nullptr;
    fs::path folder;
};

std::unique_ptr<engine::Node> BoxShellTree(const fs::path& folder) {
    std::string error;
    const auto bytes = VoxWriter::Write(BoxShellScene(), error);
    const fs::path vox = folder / "box.vox";
    engine::FileSystem::WriteAtomic(vox.string(), bytes->data(), bytes->size());
    const auto model = Converter::Convert(vox.string(), ConvertSettings{}, error);
    if (!model) {
        return nullptr;
    }
    ModelTreeMaterials materials;
    materials.model.colorMaterial = engine::Material::Create("color");
    for (int i = 0; i < 32; ++i) {
        materials.model.numberMaterials.push_back(engine::Material::Create("number" + std::to_string(i + 1)));
    }
    materials.model.farViewMaterials = {engine::Material::Create("farView1")};
    return ModelTreeBuilder::Build(*model, materials);
}

// The model open at the origin, the thumbnail camera, and TakeScreenShot on a main camera;
// pictures go to a temporary application data folder (there is no painting controller).
void Build(World& w) {
    w.folder = fs::temp_directory_path() / "cubepaint-bench-thumbnail";
    fs::create_directories(w.folder);
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    w.tree = BoxShellTree(w.folder);
    w.context = engine::GlContext::Create({.width = 64, .height = 64});
    w.renderer = w.context ? engine::Renderer::Create(*w.context) : nullptr;
    if (!w.tree || !w.renderer) {
        return;
    }
    engine::FileSystem::SetApplicationDataPath(w.folder.string());
    w.runtime = std::make_unique<engine::Runtime>(0.1);
    engine::Scene& scene = w.runtime->ActiveScene();
    PlayerController::currentModel = scene.Instantiate(*w.tree);
    w.thumbnail = ThumbnailCamera::Add(*scene.CreateNode("Screenshot Camera"));
    engine::Node* main = scene.CreateNode("Main Camera");
    main->SetTag(engine::kMainCameraTag);
    main->AddComponent<engine::Camera>()->orthographic = true;
    TakeScreenShot prototype;
    prototype.screenShootCam = w.thumbnail;
    w.shot = main->AddComponent<TakeScreenShot>(prototype);
    w.shot->StartScreenShot();  // uploads the meshes
}

std::unique_ptr<World> theWorld;

World& TheWorld() {
    if (!theWorld) {
        theWorld = std::make_unique<World>();
        Build(*theWorld);
    }
    return *theWorld;
}

bool Ready(benchmark::State& state) {
    if (TheWorld().shot == nullptr) {
        state.SkipWithError("no GL context, or the model did not convert");
        return false;
    }
    return true;
}

void BM_Capture(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    World& w = TheWorld();
    for (auto _ : state) {
        w.shot->StartScreenShot();
    }
    state.counters["bytes"] =
        static_cast<double>(fs::file_size(w.folder / "screenshots" / (w.shot->namePhoto + ".png")));
    state.counters["draw_calls"] = w.renderer->Stats().drawCalls;
}

void BM_Render(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    World& w = TheWorld();
    w.thumbnail->targetTexture = engine::RenderTexture::Create(kSize, kSize);
    for (auto _ : state) {
        w.thumbnail->Render();
        glFinish();
    }
    w.thumbnail->targetTexture = nullptr;
}

void BM_ReadBack(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    World& w = TheWorld();
    const auto target = engine::RenderTexture::Create(kSize, kSize);
    w.thumbnail->targetTexture = target;
    w.thumbnail->Render();
    w.thumbnail->targetTexture = nullptr;
    engine::Texture picture(kSize, kSize, engine::TextureFormat::RGB8);
    for (auto _ : state) {
        target->ReadPixels(picture);
        benchmark::DoNotOptimize(picture.Pixels().data());
    }
}

void BM_EncodeWrite(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    World& w = TheWorld();
    const engine::TexturePtr picture = ThumbnailCamera::Shoot(*w.thumbnail, kSize);
    const std::string path = (w.folder / "encoded.png").string();
    for (auto _ : state) {
        const auto png = engine::EncodePng(*picture);
        engine::FileSystem::WriteAtomic(path, png.data(), png.size());
    }
}

}  // namespace

BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Off screen: no display is needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWorld.reset();  // the scene before the renderer, the renderer before its context
    return 0;
}
