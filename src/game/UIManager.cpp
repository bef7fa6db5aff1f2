#include "game/UIManager.h"

#include "engine/core/Scene.h"
#include "game/GameManager.h"

namespace Kelvane {

void UIManager::ShowGameplayUI(bool isShow) {
    if (engine::Node* select = selectionUi.Get()) {
        select->SetActive(!isShow);
    }
    if (engine::Node* gameplay = gameplayUi.Get()) {
        gameplay->SetActive(isShow);
    }
    if (engine::Node* complete = completeUI.Get(); complete != nullptr && isShow) {
        complete->SetActive(false);
    }
}

void UIManager::GameManager_GameStateChanged(GameState newState, GameState /*oldState*/) {
    if (newState == GameState::Prepare || newState == GameState::PreGameOver) {
        ShowGameplayUI(false);
    } else if (newState == GameState::Playing) {
        ShowGameplayUI(true);
    }
}

void UIManager::CompleteLoad() {
    ShowGameplayUI(true);
}

void UIManager::OnEnable() {
    GameManager::GameStateChanged.Subscribe(this, &UIManager::GameManager_GameStateChanged);
    GameManager::CompleteLoadingModel.Subscribe(this, &UIManager::CompleteLoad);
}

void UIManager::OnDisable() {
    GameManager::GameStateChanged.Unsubscribe(this, &UIManager::GameManager_GameStateChanged);
    GameManager::CompleteLoadingModel.Unsubscribe(this, &UIManager::CompleteLoad);
}

void UIManager::RemapReferences(const engine::CloneMap& map) {
    selectionUi = map.Map(selectionUi);
    gameplayUi = map.Map(gameplayUi);
    completeUI = map.Map(completeUI);
}

}  // namespace Kelvane
