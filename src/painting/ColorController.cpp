#include "painting/ColorController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "painting/PlayerController.h"
#include "palette/ColorButtonController.h"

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
}

void ColorController::RemapReferences(const engine::CloneMap& map) {
    for (auto* list : {&coloredObject, &listCubeRemains, &tempMeshObjects}) {
        for (auto& node : *list) {
            node = map.Map(node);
        }
    }
    thisColorBtnController = map.Map(thisColorBtnController);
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
    if (ColorButtonController* button = thisColorBtnController.Get()) {
        button->SetColor(currentColor);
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

void ColorController::ReplaceMesh(bool /*replaceByLoad*/, bool removeFromPlayer) {
    isActiveLOD = false;
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(true);
    }
    if (PlayerController* player = Player(); player != nullptr && removeFromPlayer) {
        std::erase(player->colorIndexRemain, SiblingIndex());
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

}  // namespace Kelvane
