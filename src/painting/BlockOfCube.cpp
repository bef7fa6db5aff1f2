/*
 * Draws a group of cubes as one mesh in place of their separate faces. Cubes gather in cubeInBlock
 * through AddToThisBlock, and CombineBlock hands the cubes of another block over to this one.
 * StartCombineMesh can build the mesh ahead of time; ActiceBlock builds it in the final colour,
 * enters each cube as coloured with the player, the saved record and the colour group, and then
 * shows it. The cube nodes stay in the scene and only their drawing is switched off.
 */
#include "painting/BlockOfCube.h"

#include <algorithm>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/render/CombineMeshes.h"
#include "game/GameManager.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "painting/PlayerController.h"

namespace Kelvane {

void BlockOfCube::RemapReferences(const engine::CloneMap& map) {
    for (auto& cube : cubeInBlock) {
        cube = map.Map(cube);
    }
}

// Null and repeated cubes are ignored; a cube listed twice would put its faces into the mesh
// twice.
void BlockOfCube::AddToThisBlock(engine::Node* cube) {
    const engine::Handle<engine::Node> handle(cube);
    if (cube != nullptr && std::find(cubeInBlock.begin(), cubeInBlock.end(), handle) == cubeInBlock.end()) {
        cubeInBlock.push_back(handle);
    }
}

void BlockOfCube::CombineBlock(engine::Node* otherBlock) {
    auto* other = otherBlock != nullptr ? otherBlock->GetComponent<BlockOfCube>() : nullptr;
    // Merging a block with itself must stop here, or it would empty its own list and destroy its
    // own node.
    if (other == nullptr || other == this) {
        return;
    }
    for (const auto& handle : other->cubeInBlock) {
        if (auto* cube = handle ? handle->GetComponent<CubeController>() : nullptr) {
            cube->SetCurrentBlock(GetNode());
        }
    }
    // Cleared only after the loop has handed over each cube, since the loop reads this list.
    other->cubeInBlock.clear();
    engine::Destroy(otherBlock);
}

void BlockOfCube::ActiceBlock(engine::Color currentColor) {
    engine::Node* groupNode = GetNode()->Parent();
    ColorController* group = groupNode != nullptr ? groupNode->GetComponent<ColorController>() : nullptr;
    if (group != nullptr) {
        group->tempMeshObjects.emplace_back(GetNode());
    }
    // Runs for the whole block, including cubes coloured earlier, because the mesh is built anew
    // from the full list. The loop below then skips those cubes, so they are not counted or
    // recorded twice.
    CombineMesh(cubeInBlock, currentColor);
    PlayerController* player = GameManager::Player();
    const std::shared_ptr<JsonData>& record = Model::currentData;
    for (const auto& handle : cubeInBlock) {
        engine::Node* node = handle.Get();
        auto* cube = node != nullptr ? node->GetComponent<CubeController>() : nullptr;
        if (cube == nullptr || cube->hasColored) {
            continue;
        }
        cube->hasColored = true;
        if (player != nullptr) {
            player->coloredObject.emplace_back(node);
            player->coloredObjectCount = static_cast<int>(player->coloredObject.size());
        }
        if (record && record->listColoredObjectIndex && groupNode != nullptr) {
            // Stores a cube by position, as the sibling index of its group and its own sibling
            // index. A saved pair finds the same cube only while the order of the children stays
            // the same.
            record->listColoredObjectIndex->emplace_back(groupNode->GetSiblingIndex(),
                                                         node->GetSiblingIndex());
        }
        if (group != nullptr) {
            group->RemoveFromList(node, false, false);
        }
        if (auto* renderer = node->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(false);
        }
    }
    // The block is shown last, as CombineMesh leaves a renderer that it has just added switched
    // off.
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(true);
    }
}

void BlockOfCube::CombineMesh(const std::vector<engine::Handle<engine::Node>>& objectCombine,
                              engine::Color color) {
    engine::Node& block = node();
    // The pose is reset before the matrix is taken, since a later move would shift the combined
    // mesh away from the cubes. Rotation is left alone; the matrix accounts for it.
    block.SetLocalPosition(engine::Vec3(0.0f));
    block.SetLocalScale(engine::Vec3(1.0f));
    const engine::Mat4 toBlock = block.WorldToLocal();
    std::vector<engine::CombineInstance> parts;
    // Only a guess of three faces per cube to save reallocations; the list grows if there are
    // more.
    parts.reserve(objectCombine.size() * 3);
    for (const auto& handle : objectCombine) {
        const engine::Node* cube = handle.Get();
        if (cube == nullptr || cube->ChildCount() == 0) {
            continue;
        }
        // The first child holds the face quads. Their active state is not checked, which matters
        // because this method hides that child at the end: a second combine, as when ActiceBlock
        // follows StartCombineMesh, still finds the faces.
        const engine::Node& faces = *cube->GetChild(0);
        for (std::size_t i = 0; i < faces.ChildCount(); ++i) {
            const engine::Node& quad = *faces.GetChild(i);
            if (const auto* filter = quad.GetComponent<engine::MeshFilter>();
                filter != nullptr && filter->mesh) {
                // Takes a quad to world space and from there into the block's space, so it stays
                // where it was. With an unrotated, unscaled block at x = 5, a quad at x = 7 lands
                // at x = 2.
                parts.push_back({filter->mesh, toBlock * quad.LocalToWorld()});
            }
        }
    }
    auto* filter = block.GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = block.AddComponent<engine::MeshFilter>();
    }
    filter->mesh = engine::CombineMeshes(parts);
    auto* renderer = block.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = block.AddComponent<engine::MeshRenderer>();
        renderer->SetEnabled(false);
    }
    if (const PlayerController* player = GameManager::Player(); player != nullptr && player->colorMaterial) {
        renderer->sharedMaterial = player->colorMaterial;
    }
    engine::MaterialPropertyBlock tint;
    // The existing properties are read first so that setting the colour does not drop the others.
    // The tint belongs to this renderer, so blocks can share one material and still differ in
    // colour.
    renderer->GetPropertyBlock(tint);
    tint.SetColor(engine::kColorProperty, color);
    renderer->SetPropertyBlock(tint);
    // The originals are hidden after the mesh has been built, so that cubes and block are not
    // drawn on top of each other.
    for (const auto& handle : objectCombine) {
        engine::Node* cube = handle.Get();
        if (cube == nullptr) {
            continue;
        }
        if (auto* own = cube->GetComponent<engine::MeshRenderer>()) {
            own->SetEnabled(false);
        }
        if (cube->ChildCount() > 0) {
            cube->GetChild(0)->SetActive(false);
        }
    }
}

void BlockOfCube::StartCombineMesh(engine::Node* /*parent*/) {
    // Prepares the mesh with a clear tint; ActiceBlock later combines again with the real colour.
    CombineMesh(cubeInBlock, engine::Color::Clear());
}

}  // namespace Kelvane
