/*
 * Switches a single cube between its looks by toggling the faces node and the cube's own renderer,
 * and colours both through property blocks. Colouring comes before showing: ActiveObject applies
 * the cube's own colour only if nothing has coloured it yet. Bombs are passed on to the block, and
 * the rebuild pair saves and restores whether the faces node was active.
 */
#include "painting/CubeController.h"

#include <optional>
#include <string_view>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

engine::MaterialPtr SharedColorMaterial() {
    const PlayerController* player = GameManager::Player();
    return player ? player->colorMaterial : nullptr;
}

// Names must match exactly, in lower case; another name gives no direction, which FindVisibleFace
// takes as a quad to keep.
std::optional<engine::Vec3> FaceDirection(std::string_view name) {
    if (name == "top")
        return engine::Vec3(0, 1, 0);
    if (name == "bottom")
        return engine::Vec3(0, -1, 0);
    if (name == "left")
        return engine::Vec3(-1, 0, 0);
    if (name == "right")
        return engine::Vec3(1, 0, 0);
    if (name == "forward")
        return engine::Vec3(0, 0, 1);
    if (name == "back")
        return engine::Vec3(0, 0, -1);
    return std::nullopt;
}

}  // namespace

void CubeController::Awake() {
    if (GetNode()->ChildCount() > 0) {
        faces = GetNode()->GetChild(0);
    }
}

// Only the block handle is mapped; Awake takes faces from the cube's own child 0.
void CubeController::RemapReferences(const engine::CloneMap& map) {
    currentBlockObject = map.Map(currentBlockObject);
}

void CubeController::InitialSetting() {
    isCurrentRender = false;
    // A colour applied earlier, for instance by the group while loading progress, is not
    // overwritten with the cube's true colour.
    if (!hasChangeColor) {
        ChangeColor(color);
    }
}

void CubeController::ColorRenderer(engine::Node& node, engine::Color colorChange,
                                   const engine::MaterialPtr& material) {
    auto* renderer = node.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    // Without a player there is no shared material, and the renderer keeps the one it has.
    if (material) {
        renderer->sharedMaterial = material;
    }
    // A new block read from the renderer: GetPropertyBlock replaces every property of it.
    renderer->GetPropertyBlock(materialPropertyBlock);
    materialPropertyBlock.SetColor(engine::kColorProperty, colorChange);
    renderer->SetPropertyBlock(materialPropertyBlock);
}

void CubeController::ChangeColor(engine::Color colorChange) {
    hasChangeColor = true;
    const engine::MaterialPtr material = SharedColorMaterial();
    // Quads are coloured even while the faces node is inactive, so they show the right colour as
    // soon as it is activated.
    if (engine::Node* facesNode = faces.Get()) {
        for (std::size_t i = 0; i < facesNode->ChildCount(); ++i) {
            ColorRenderer(*facesNode->GetChild(i), colorChange, material);
        }
    }
    ColorRenderer(*GetNode(), colorChange, material);
}

void CubeController::ActiveObject() {
    hasColored = true;
    if (!hasChangeColor) {
        ChangeColor(color);
    }
    if (engine::Node* facesNode = faces.Get()) {
        facesNode->SetActive(true);
    }
}

// A null block clears the link. The list of the block the cube belonged to before is not changed
// here.
void CubeController::SetCurrentBlock(engine::Node* currentBlock) {
    currentBlockObject = currentBlock;
    if (auto* block = currentBlock != nullptr ? currentBlock->GetComponent<BlockOfCube>() : nullptr) {
        block->AddToThisBlock(GetNode());
    }
}

void CubeController::ActiveBlock() {
    // The handle gives null once the block's node is destroyed, and then nothing is painted. If
    // the parent has no group, the cube's own colour is used.
    hasActiveBlock = true;
    engine::Node* blockNode = currentBlockObject.Get();
    auto* block = blockNode != nullptr ? blockNode->GetComponent<BlockOfCube>() : nullptr;
    const engine::Node* groupNode = GetNode()->Parent();
    const auto* group = groupNode != nullptr ? groupNode->GetComponent<ColorController>() : nullptr;
    if (block != nullptr) {
        block->ActiceBlock(group != nullptr ? group->currentColor : color);
    }
}

void CubeController::FindVisibleFace() {
    // The converter works on asset trees, whose components never woke up to take `faces`.
    engine::Node* facesNode =
        faces ? faces.Get() : (GetNode()->ChildCount() > 0 ? GetNode()->GetChild(0) : nullptr);
    if (facesNode == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < facesNode->ChildCount(); ++i) {
        engine::Node* quad = facesNode->GetChild(i);
        const std::optional<engine::Vec3> direction = FaceDirection(quad->Name());
        // With only (0, 1, 0) in visibleFaces, "top" stays and the other five go. Since
        // destruction is deferred, the child count holds steady during the loop; deactivating
        // first hides the quad meanwhile.
        if (direction && !visibleFaces.Contains(*direction)) {
            quad->SetActive(false);
            engine::Destroy(quad);
        }
    }
}

void CubeController::StartRebuild() {
    engine::Node* facesNode = faces.Get();
    // Must be read before the node is deactivated below. A cube already merged has an inactive
    // faces node, so false is remembered and EndRebuild leaves its drawing to the merged mesh. A
    // second call without EndRebuild between would also store false.
    isCurrentRender = facesNode != nullptr && facesNode->ActiveSelf();
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(false);
    }
    if (facesNode != nullptr) {
        facesNode->SetActive(false);
    }
}

void CubeController::EndRebuild() {
    // The replay enables this renderer to show the whole cube, so it has to be switched off again.
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(false);
    }
    if (engine::Node* facesNode = faces.Get()) {
        facesNode->SetActive(isCurrentRender);
    }
}

}  // namespace Kelvane
