#include "painting/ColorController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/render/CombineMeshes.h"
#include "game/GameManager.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

PlayerController* Player() {
    return GameManager::Instance ? GameManager::Instance->playerController.Get() : nullptr;
}

}  // namespace

void ColorController::Start() {
    if (GameManager::Instance != nullptr) {
        combineMeshCount = GameManager::Instance->countCombineMesh;
    }
    cubeRemain = static_cast<int>(GetNode()->ChildCount());
    if (currentColor == engine::Color::Clear()) {
        currentColor = originalColor;
    }
    paintedObject = std::vector<int>();
    // Trailing children without a cube are level-of-detail and block nodes; child 0 is
    // never examined.
    originalCubeCount = static_cast<int>(GetNode()->ChildCount());
    for (int i = originalCubeCount - 1; i >= 1; --i) {
        if (GetNode()->GetChild(static_cast<std::size_t>(i))->GetComponent<CubeController>() != nullptr) {
            break;
        }
        --originalCubeCount;
    }
    cubeCount = originalCubeCount;
    PlayerController::RebuildModel.Subscribe(this, &ColorController::StartRebuild);
    PlayerController::EndRebuild.Subscribe(this, &ColorController::EndRebuild);
}

void ColorController::OnDestroy() {
    PlayerController::RebuildModel.Unsubscribe(this, &ColorController::StartRebuild);
    PlayerController::EndRebuild.Unsubscribe(this, &ColorController::EndRebuild);
}

void ColorController::RemapReferences(const engine::CloneMap& map) {
    for (auto* list : {&coloredObject, &listCubeRemains, &tempMeshObjects}) {
        for (auto& node : *list) {
            node = map.Map(node);
        }
    }
}

ColoredObject* ColorController::StoredEntry() const {
    const std::shared_ptr<JsonData>& data = Model::currentData;
    const auto index = static_cast<std::size_t>(SiblingIndex());
    if (!data || !data->listColorObject || index >= data->listColorObject->size()) {
        return nullptr;
    }
    return &(*data->listColorObject)[index];
}

void ColorController::RemoveFromList(engine::Node* objectRemove, bool isLoadData, bool checkCombineMesh) {
    if (checkCombineMesh) {
        ++count;
        coloredObject.emplace_back(objectRemove);
        if (count >= combineMeshCount) {
            startCombineMesh = true;
        }
    }
    if (first && !isLoadData) {
        first = false;
        if (ColoredObject* stored = StoredEntry()) {
            currentColoredObject = *stored;
            currentColoredObject.paintedColor = currentColor;
            *stored = currentColoredObject;
        } else {
            currentColoredObject = ColoredObject({}, SiblingIndex(), currentColor);
        }
    }
    std::erase(listCubeRemains, engine::Handle<engine::Node>(objectRemove));
    if (!isLoadData) {
        const int index = objectRemove->GetSiblingIndex();
        if (!paintedObject) {
            paintedObject.emplace();
        }
        paintedObject->push_back(index);
        if (!currentColoredObject.listColored) {
            currentColoredObject.listColored.emplace();
        }
        currentColoredObject.listColored->push_back(index);
        if (ColoredObject* stored = StoredEntry()) {
            *stored = currentColoredObject;
        }
        if (PlayerController* player = Player(); player != nullptr && showRemain) {
            player->ShowTextCubeRemain(static_cast<int>(listCubeRemains.size()));
        }
    }
    if (listCubeRemains.empty()) {
        for (const auto& node : tempMeshObjects) {
            engine::Destroy(node.Get());
        }
        ReplaceMesh(false, true);
    }
}

void ColorController::LoadData(const ColoredObject& coloredObj) {
    currentColoredObject = coloredObj;
    paintedObject = coloredObj.listColored;
    const engine::Color saved = coloredObj.paintedColor;
    currentColor = saved == engine::Color::Black() ? originalColor : saved;
    if (!paintedObject) {
        paintedObject = std::vector<int>();
        return;
    }
    if (saved != engine::Color::Clear()) {
        ChangeColor(false, currentColor);
    }
    if (paintedObject->size() < listCubeRemains.size()) {
        const std::vector<int> indices = *paintedObject;
        for (const int index : indices) {
            engine::Node* child = index >= 0 && static_cast<std::size_t>(index) < GetNode()->ChildCount()
                                      ? GetNode()->GetChild(static_cast<std::size_t>(index))
                                      : nullptr;
            auto* cube = child ? child->GetComponent<CubeController>() : nullptr;
            if (cube == nullptr) {
                engine::Log::Warning(
                    engine::Format("{0}: saved cube index {1} is not a cube of the group; skipped",
                                   GetNode()->Name(), index));
                continue;
            }
            cube->ActiveObject();
            RemoveFromList(child, true, true);
        }
    } else {
        ReplaceMesh(false, true);
        listCubeRemains.clear();
    }
}

void ColorController::ChangeColor(bool isOriginal, engine::Color colorChange) {
    const engine::Color c = isOriginal ? originalColor : colorChange;
    if (ColoredObject* stored = StoredEntry()) {
        stored->paintedColor = c;
    }
    currentColoredObject.paintedColor = c;
    if (bePainted) {
        ChangeMaterialAndColor(c, false, nullptr);
    }
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* child = GetNode()->GetChild(i);
        if (!child->ActiveSelf()) {
            continue;
        }
        if (auto* cube = child->GetComponent<CubeController>()) {
            cube->ChangeColor(c);
            currentColor = c;
        } else if (child->Name() != "LODObject" && child->Name() != "LODObjectOrg") {
            ChangeMaterialAndColor(c, false, child);
        }
    }
}

void ColorController::ChangeMaterialAndColor(engine::Color colorChange, bool changeMaterial,
                                             engine::Node* objectChange) {
    engine::Node* target = objectChange ? objectChange : GetNode();
    auto* renderer = target->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    if (changeMaterial) {
        if (PlayerController* player = Player(); player != nullptr && player->colorMaterial) {
            renderer->sharedMaterial = player->colorMaterial;
        }
    }
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetColor(engine::kColorProperty, colorChange);
    renderer->SetPropertyBlock(block);
}

void ColorController::ReplaceMesh(bool replaceByLoad, bool removeFromPlayer) {
    isActiveLOD = false;
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(true);
    }
    PlayerController* player = Player();
    if (player != nullptr && removeFromPlayer) {
        std::erase(player->colorIndexRemain, SiblingIndex());
    }
    if (player != nullptr && player->currentColorIndex == colorIndex && !replaceByLoad) {
        player->ChangeColorIndex(colorIndex + 1, false, false);
    }
    ChangeMaterialAndColor(currentColor, true, nullptr);
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        if (auto* renderer = GetNode()->GetChild(i)->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(false);
        }
    }
    bePainted = true;
}

void ColorController::CheckReplaceMesh() {
    if (--cubeRemain <= 0) {
        ReplaceMesh(false, true);
    }
}

int ColorController::ShowRemain() {
    showRemain = true;
    return static_cast<int>(listCubeRemains.size());
}

namespace {

bool IsLodNode(const engine::Node& node) {
    return node.Name() == "LODObject" || node.Name() == "LODObjectOrg";
}

void SetRendererEnabled(engine::Node& node, bool enabled) {
    if (auto* renderer = node.GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(enabled);
    }
}

void AddPart(std::vector<engine::CombineInstance>& parts, const engine::Node& node) {
    if (const auto* filter = node.GetComponent<engine::MeshFilter>(); filter != nullptr && filter->mesh) {
        parts.push_back(engine::CombineInstance{filter->mesh, node.LocalToWorld()});
    }
}

// Keeps the nodes that still exist; `fn` runs on each of them.
template <class Fn>
void ForLiveNodes(std::vector<engine::Handle<engine::Node>>& nodes, Fn fn) {
    std::erase_if(nodes, [](const engine::Handle<engine::Node>& node) { return node.Get() == nullptr; });
    for (const auto& node : nodes) {
        fn(*node.Get());
    }
}

}  // namespace

engine::Node* ColorController::CombineMesh(const std::vector<engine::Handle<engine::Node>>& objectCombine,
                                           bool isFullRender) {
    std::vector<engine::CombineInstance> parts;
    for (const auto& handle : objectCombine) {
        const engine::Node* cube = handle.Get();
        if (cube == nullptr) {
            continue;
        }
        if (isFullRender) {
            AddPart(parts, *cube);
        } else if (cube->ChildCount() > 0) {
            const engine::Node* facesNode = cube->GetChild(0);
            for (std::size_t i = 0; i < facesNode->ChildCount(); ++i) {
                if (facesNode->GetChild(i)->ActiveSelf()) {
                    AddPart(parts, *facesNode->GetChild(i));
                }
            }
        }
    }
    engine::Node* merged = GetNode()->GetScene()->CreateNode("newMesh");
    merged->AddComponent<engine::MeshFilter>(engine::CombineMeshes(parts));
    PlayerController* player = Player();
    auto* renderer =
        merged->AddComponent<engine::MeshRenderer>(player != nullptr ? player->colorMaterial : nullptr);
    engine::MaterialPropertyBlock block;
    block.SetColor(engine::kColorProperty, currentColor);
    renderer->SetPropertyBlock(block);
    merged->SetParent(GetNode(), true);
    for (const auto& handle : objectCombine) {
        engine::Node* cube = handle.Get();
        if (cube == nullptr) {
            continue;
        }
        if (cube->ChildCount() > 0) {
            cube->GetChild(0)->SetActive(false);
        }
        if (isFullRender) {
            SetRendererEnabled(*cube, false);
        }
    }
    return merged;
}

void ColorController::StartRebuild() {
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* child = GetNode()->GetChild(i);
        if (auto* cube = child->GetComponent<CubeController>()) {
            cube->StartRebuild();
        } else if (IsLodNode(*child)) {
            child->SetActive(false);
        }
    }
    ForLiveNodes(tempMeshObjects, [](engine::Node& node) { node.SetActive(false); });
}

void ColorController::EndRebuild() {
    SetRendererEnabled(*GetNode(), !isActiveLOD);
    rebuildCount = 0;
    cubeCount = originalCubeCount;
    cubeRebuilds.clear();
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* child = GetNode()->GetChild(i);
        if (auto* cube = child->GetComponent<CubeController>()) {
            cube->EndRebuild();
        } else if (IsLodNode(*child)) {
            child->SetActive(isActiveLOD);
        }
    }
    ForLiveNodes(tempMeshObjects, [](engine::Node& node) { node.SetActive(true); });
}

void ColorController::RebuildCube(engine::Node* cube) {
    --cubeCount;
    ++rebuildCount;
    cubeRebuilds.emplace_back(cube);
    cube->SetActive(true);
    SetRendererEnabled(*cube, true);
    if (rebuildCount >= kRebuildBatch) {
        rebuildCount = 0;
        engine::Node* merged = CombineMesh(cubeRebuilds, true);
        if (PlayerController* player = Player()) {
            player->objectCombineMeshs.emplace_back(merged);
        }
        cubeRebuilds.clear();
    }
    if (cubeCount <= 0) {
        cubeCount = originalCubeCount;
        ReplaceMesh(true, false);
    }
    ChangeMaterialAndColor(currentColor, false, cube);
}

}  // namespace Kelvane
