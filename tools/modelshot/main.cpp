// cubepaint-modelshot: a look at converted models. Renders each model asset fully painted
// (every cube's face quads in its true colour, on its ground quad) through an orthographic
// camera from a three-quarter view in front, into a PNG, on an offscreen GL context.
//
// Usage: cubepaint-modelshot ASSET.model... -o DIR [--size N]
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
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

    const engine::Vec3 centre = (asset->boundsMin + asset->boundsMax) * 0.5f;
    engine::Node* eye = rt.ActiveScene().CreateNode("Camera");
    eye->SetPosition(centre + glm::normalize(engine::Vec3(-1.0f, 0.9f, -1.4f)) * 5.0f);
    eye->LookAt(centre);
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographic = true;
    const engine::Vec3 extent = asset->boundsMax - asset->boundsMin;
    camera->orthographicSize = 0.75f * std::max({extent.x, extent.y, extent.z});
    camera->backgroundColor = engine::Color(0.93f, 0.95f, 0.98f, 1.0f);
    camera->targetTexture = engine::RenderTexture::Create(size, size);
    if (!camera->Render()) {
        std::cerr << "cubepaint-modelshot: " << path << ": rendering failed\n";
        return false;
    }
    engine::Texture picture(size, size, engine::TextureFormat::RGB8);
    const fs::path png = out / (fs::path(path).stem().string() + ".png");
    if (!camera->targetTexture->ReadPixels(picture) || !engine::SavePng(picture, png.string())) {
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
    int size = 512;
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
    if (assets.empty() || out.empty() || size < 16) {
        std::cerr << "usage: cubepaint-modelshot ASSET.model... -o DIR [--size N]\n";
        return 2;
    }
    fs::create_directories(out);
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
