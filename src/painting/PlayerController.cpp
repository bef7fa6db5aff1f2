#include "painting/PlayerController.h"

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/Scene.h"
#include "game/LoadingUIController.h"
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

void PlayerController::Die() {
    PlayerDied.RaiseIfAny();
}

}  // namespace Kelvane
