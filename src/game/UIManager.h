#pragma once
// The screen switch between the catalogue screen and the painting screen, as far as the game
// has screens yet: it follows the game state and the end of a model's loading. The other
// panels (settings, share, completion, game over) come with the screens that need them.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "game/GameState.h"

namespace Kelvane {

class UIManager final : public engine::ComponentT<UIManager> {
public:
    engine::Handle<engine::Node> selectionUi;  // the catalogue screen
    engine::Handle<engine::Node> gameplayUi;   // the painting screen's heads-up display
    engine::Handle<engine::Node> completeUI;   // the completion panel

    // Shows the painting screen (true) or the catalogue screen (false), never both.
    void ShowGameplayUI(bool isShow);
    // Prepare: the catalogue; Playing: the painting screen; other states change nothing here.
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    // A model finished loading: the painting screen.
    void CompleteLoad();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
