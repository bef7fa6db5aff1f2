#include "painting/PlayerController.h"

#include <algorithm>

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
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
    if (engine::Node* container = remainCubeContainer.Get()) {
        container->SetActive(remain > 0);
    }
}

void PlayerController::Die() {
    PlayerDied.RaiseIfAny();
}

}  // namespace Kelvane
