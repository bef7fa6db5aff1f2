#include "painting/PlayerController.h"

#include <algorithm>

#include "camera/CameraMovement.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "painting/ColorController.h"
#include "painting/Model.h"
#include "persistence/DataController.h"

namespace Kelvane {

void PlayerController::OnEnable() {
    showDebugLog = showDebug;
}

void PlayerController::RemapReferences(const engine::CloneMap& map) {
    loadingUIController = map.Map(loadingUIController);
    selectUI = map.Map(selectUI);
    gameplayUI = map.Map(gameplayUI);
    remainCubeContainer = map.Map(remainCubeContainer);
    numberCube = map.Map(numberCube);
    imgCube = map.Map(imgCube);
    colorNumberScrollView = map.Map(colorNumberScrollView);
    colorScrollView = map.Map(colorScrollView);
    cameraMovement = map.Map(cameraMovement);
}

void PlayerController::CreateModel() {
    hasCreateModel = true;
    isPlay = false;
    if (CameraMovement* camera = cameraMovement.Get()) {
        camera->hasZoomIn = false;
        camera->hasZoomOut = true;
    }
    colorIndexRemain.clear();
    if (GameManager* manager = GameManager::Instance) {
        manager->IncreaseGameCount();
    }
    const CharacterManager* packs = CharacterManager::Instance;
    const std::string path = packs != nullptr ? packs->CurrentModelResourcePath() : std::string();
    const engine::Node* asset = !path.empty() && loadModelAsset ? loadModelAsset(path) : nullptr;
    if (asset == nullptr || asset->GetComponent<Model>() == nullptr) {
        engine::Log::Error("Model asset \"" + path + "\" cannot be loaded");
        return;
    }
    engine::Node* root = GetNode()->GetScene()->Instantiate(*asset);
    currentModel = root;
    root->GetComponent<Model>()->SetupModelData();
    root->SetPosition(engine::Vec3(0.0f));
    root->SetRotation(engine::Quat(1, 0, 0, 0));
    if (CameraMovement* camera = cameraMovement.Get()) {
        camera->originalTarget = root;
        camera->Initial();
    }
}

void PlayerController::ContinuePlaying() {
    if (engine::Node* model = currentModel.Get(); model != nullptr && !model->ActiveSelf()) {
        model->SetActive(true);
    }
    if (LoadingUIController* loading = loadingUIController.Get()) {
        loading->Hide();
    }
    CharacterSelectManager::hasSelect = false;
    if (engine::Node* ui = gameplayUI.Get()) {
        ui->SetActive(true);
    }
    isPlay = true;
    if (engine::Node* ui = selectUI.Get()) {
        ui->SetActive(false);
    }
}

void PlayerController::SaveGame() {
    const std::shared_ptr<JsonData>& data = Model::currentData;
    if (!data) {
        return;
    }
    const int model = CharacterManager::CurrentCharacterIndex() + 1;
    const int pack = CharacterManager::CurrentCharacterPackIndex() + 1;
    data->modelIndex = model;
    data->packModelIndex = pack;
    if (DataController* store = DataController::Instance()) {
        store->WriteSaveData(data, model, pack);
    }
}

void PlayerController::ChangeColorIndex(int colorIndex, bool checkPainted, bool /*checkDie*/) {
    engine::Node* model = currentModel.Get();
    auto groupAt = [model](int index) -> engine::Node* {
        if (model == nullptr || index < 0 || static_cast<std::size_t>(index) >= model->ChildCount()) {
            return nullptr;
        }
        return model->GetChild(static_cast<std::size_t>(index));
    };
    auto tint = [this](int index, engine::Color color) {
        if (index >= 0 && static_cast<std::size_t>(index) < numberMaterials.size() &&
            numberMaterials[static_cast<std::size_t>(index)]) {
            numberMaterials[static_cast<std::size_t>(index)]->color = color;
        }
    };
    auto available = [&](int index) {
        engine::Node* node = groupAt(index);
        auto* group = node ? node->GetComponent<ColorController>() : nullptr;
        return std::find(colorIndexRemain.begin(), colorIndexRemain.end(), index) != colorIndexRemain.end() &&
               group != nullptr && !group->bePainted;
    };
    if (!available(colorIndex) && colorIndexRemain.empty() && !checkPainted) {
        if (isPlay) {
            engine::Log::Info("Every colour is painted; the completion rebuild is not available here");
        }
        return;
    }
    if (!available(colorIndex) && checkPainted) {
        tint(currentColorIndex, engine::Color::White());
        currentColorIndex = colorIndex;
        currentColorObject = groupAt(currentColorIndex);
        ChangeCurrentColorEvent.Raise(currentColorIndex);
        if (engine::Node* container = remainCubeContainer.Get()) {
            container->SetActive(false);
        }
        return;
    }
    const int selected = available(colorIndex) ? colorIndex : colorIndexRemain.front();
    if (engine::Node* previous = currentColorObject.Get()) {
        if (auto* group = previous->GetComponent<ColorController>()) {
            group->showRemain = false;
        }
    }
    tint(currentColorIndex, engine::Color::White());
    currentColorIndex = selected;
    tint(selected, selectColor);
    currentColorObject = groupAt(currentColorIndex);
    ChangeCurrentColorEvent.Raise(currentColorIndex);
    if (engine::Node* node = currentColorObject.Get()) {
        if (auto* group = node->GetComponent<ColorController>()) {
            ShowTextCubeRemain(group->ShowRemain());
        }
    }
}

void PlayerController::ShowTextCubeRemain(int remain) {
    engine::Node* container = remainCubeContainer.Get();
    if (remain <= 0) {
        if (container != nullptr) {
            container->SetActive(false);
        }
        return;
    }
    if (container != nullptr) {
        container->SetActive(true);
    }
    if (engine::Text* text = numberCube.Get()) {
        text->text = std::to_string(remain);
    }
    engine::Node* group = currentColorObject.Get();
    auto* colors = group ? group->GetComponent<ColorController>() : nullptr;
    if (engine::Image* swatch = imgCube.Get(); swatch != nullptr && colors != nullptr) {
        swatch->color = colors->currentColor;
    }
}

void PlayerController::ShowColorScroll(bool isShow) {
    if (engine::Node* panel = colorScrollView.Get()) {
        panel->SetActive(isShow);
    }
}

void PlayerController::Die() {
    PlayerDied.RaiseIfAny();
}

}  // namespace Kelvane
