/*
 * Gathers meshes with their world matrices from a list of cubes, bakes them into one mesh on a new
 * scene node and then hides the sources. The list is walked twice, first to collect and, once the
 * merged node is in place, to hide.
 */
#include "painting/MergeCubes.h"

#include <vector>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/render/CombineMeshes.h"

namespace Kelvane {

namespace {

void AddPart(const engine::Node& node, std::vector<engine::CombineInstance>& parts) {
    if (const auto* filter = node.GetComponent<engine::MeshFilter>(); filter != nullptr && filter->mesh) {
        parts.push_back({filter->mesh, node.LocalToWorld()});
    }
}

void CollectParts(const engine::Node& cube, bool isFullRender, std::vector<engine::CombineInstance>& parts) {
    if (isFullRender) {
        AddPart(cube, parts);
        return;
    }
    if (cube.ChildCount() == 0) {
        return;
    }
    const engine::Node& faces = *cube.GetChild(0);
    for (std::size_t i = 0; i < faces.ChildCount(); ++i) {
        // ActiveSelf reads the quad's own flag, so quads are still collected while the faces node
        // above them is inactive.
        if (const engine::Node& quad = *faces.GetChild(i); quad.ActiveSelf()) {
            AddPart(quad, parts);
        }
    }
}

void HideMerged(engine::Node& cube, bool isFullRender) {
    if (cube.ChildCount() > 0) {
        cube.GetChild(0)->SetActive(false);
    }
    if (isFullRender) {
        if (auto* renderer = cube.GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(false);
        }
    }
}

}  // namespace

engine::Node* MergeCubes(std::span<const engine::Handle<engine::Node>> cubes, bool isFullRender,
                         const engine::MaterialPtr& material, engine::Color color) {
    engine::Node* first = nullptr;
    std::vector<engine::CombineInstance> parts;
    // An upper bound, since a cube has six sides: 10 cubes reserve 60 slots for quads, or 10 with
    // isFullRender.
    parts.reserve(cubes.size() * (isFullRender ? 1 : 6));
    for (const auto& handle : cubes) {
        if (const engine::Node* cube = handle.Get()) {
            first = first != nullptr ? first : handle.Get();
            CollectParts(*cube, isFullRender, parts);
        }
    }
    // Nothing in the scene has been changed up to here, so a failed merge leaves the cubes as they
    // were.
    if (first == nullptr || first->GetScene() == nullptr) {
        return nullptr;
    }
    engine::Node* merged = first->GetScene()->CreateNode("newMesh");
    merged->AddComponent<engine::MeshFilter>(engine::CombineMeshes(parts));
    auto* renderer = merged->AddComponent<engine::MeshRenderer>(material);
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    // The tint goes into the property block, so other renderers that share the material keep their
    // colour.
    block.SetColor(engine::kColorProperty, color);
    renderer->SetPropertyBlock(block);
    merged->SetParent(first->Parent(), true);
    for (const auto& handle : cubes) {
        if (engine::Node* cube = handle.Get()) {
            HideMerged(*cube, isFullRender);
        }
    }
    return merged;
}

}  // namespace Kelvane
