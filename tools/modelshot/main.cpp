// cubepaint-modelshot: pictures of converted models as the player sees them finished. Renders
// each model asset fully painted (every cube's face quads in its true colour, on its ground
// quad) at the world origin through the game's thumbnail camera set-up (ThumbnailCamera),
// into DIR/<asset name>.png, on an offscreen GL context (no display needed). The build makes
// the bundled models' catalogue pictures with it.
//
// Usage: cubepaint-modelshot ASSET.model... -o DIR [--size N]   (N: pixels, default 400)
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/ThumbnailCamera.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/render/GlContext.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "painting/CubeController.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelTreeBuilder.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

// What painting every cube shows: its face quads in its colour on the plain material; the
// group's level-of-detail surfaces off.
void PaintAll(engine::Node& root, const engine::MaterialPtr& plain) {
    for (std::size_t g = 0; g + 1 < root.ChildCount(); ++g) {
        engine::Node& group = *root.GetChild(g);
        if (auto* lod = group.GetComponent<engine::LODGroup>()) {
            lod->SetEnabled(false);
        }
        for (std::size_t c = 0; c < group.ChildCount(); ++c) {
            engine::Node& child = *group.GetChild(c);
            const auto* cube = child.GetComponent<CubeController>();
            if (cube == nullptr) {
                child.SetActive(false);
                continue;
            }
            engine::Node& faces = *child.GetChild(0);
            for (std::size_t f = 0; f < faces.ChildCount(); ++f) {
                auto* renderer = faces.GetChild(f)->GetComponent<engine::MeshRenderer>();
                renderer->sharedMaterial = plain;
                engine::MaterialPropertyBlock block;
                block.SetColor(engine::kColorProperty, cube->color);
                renderer->SetPropertyBlock(block);
            }
            faces.SetActive(true);
        }
    }
}

bool Shoot(const std::string& path, const fs::path& out, int size) {
    std::string error;
    const std::optional<ModelAsset> asset = ModelAssetReader::Load(path, error);
    if (!asset) {
        std::cerr << "cubepaint-modelshot: " << error << "\n";
        return false;
    }
    engine::Runtime rt{0.1};
    ModelTreeMaterials materials;
    materials.model.colorMaterial = engine::Material::Create("color");
    const auto tree = ModelTreeBuilder::Build(*asset, materials);
    engine::Node* model = rt.ActiveScene().Instantiate(*tree);
    PaintAll(*model, materials.model.colorMaterial);

    engine::Camera* camera = ThumbnailCamera::Add(*rt.ActiveScene().CreateNode("Screenshot Camera"));
    ThumbnailCamera::Aim(*camera, model, ThumbnailCamera::kModelOffset);
    const engine::TexturePtr picture = ThumbnailCamera::Shoot(*camera, size);
    if (!picture) {
        std::cerr << "cubepaint-modelshot: " << path << ": rendering failed\n";
        return false;
    }
    const fs::path png = out / (fs::path(path).stem().string() + ".png");
    if (!engine::SavePng(*picture, png.string())) {
        std::cerr << "cubepaint-modelshot: cannot write " << png << "\n";
        return false;
    }
    std::cout << png.string() << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> assets;
    fs::path out;
    int size = ThumbnailCamera::kResolution;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "-o" || a == "--size") && i + 1 < argc) {
            if (a == "-o") {
                out = argv[i + 1];
            } else {
                size = std::atoi(argv[i + 1]);
            }
            ++i;
        } else {
            assets.push_back(a);
        }
    }
    if (assets.empty() || out.empty() || size < 16 || size > engine::kMaxPngSide) {
        std::cerr << "usage: cubepaint-modelshot ASSET.model... -o DIR [--size N]\n";
        return 2;
    }
    std::error_code made;
    fs::create_directories(out, made);
    if (made) {
        std::cerr << "cubepaint-modelshot: cannot make " << out << ": " << made.message() << "\n";
        return 1;
    }
    // Never a window: the build runs this on machines without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::GlContextOptions options;
    options.width = size;
    options.height = size;
    auto context = engine::GlContext::Create(options);
    auto renderer = context ? engine::Renderer::Create(*context) : nullptr;
    if (!renderer) {
        std::cerr << "cubepaint-modelshot: no GL context\n";
        return 3;
    }
    bool ok = true;
    for (const std::string& a : assets) {
        ok = Shoot(a, out, size) && ok;
    }
    return ok ? 0 : 1;
}
