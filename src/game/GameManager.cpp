/*
 * Runs the game's states and tells listeners about them. State changes go through SetGameState,
 * which stores the new value before raising the event, so a listener that asks this manager
 * already gets the new state. The state lives in the instance and starts at Prepare, while the
 * restart flag, the game count and the events are static. That is how a restart asked of one
 * manager reaches the manager of the reloaded scene.
 */
#include "game/GameManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/ScoreManager.h"
#include "painting/PlayerController.h"
#include "sound/SoundManager.h"

namespace Kelvane {

namespace {

SoundManager* Sounds() {
    return SoundManager::Instance;
}

bool HasBackgroundMusic() {
    return Sounds() != nullptr && Sounds()->background.clip != nullptr;
}

}  // namespace

void GameManager::Awake() {
    // 1000 cubes per second becomes 0.001 seconds per cube. This must happen once per instance, as
    // a second inversion would bring back cubes per second.
    speedRebuildModel = 1.0f / speedRebuildModel;
    if (Instance != nullptr && Instance != this) {
        // The older manager may share this node (or be an ancestor of it).
        const engine::Handle<GameManager> self(this);
        engine::DestroyImmediate(Instance->GetNode());
        if (!self) {
            return;
        }
    }
    // Set after the destruction above, because the older manager's OnDestroy resets Instance to
    // null.
    Instance = this;
}

void GameManager::OnEnable() {
    PlayerController::PlayerDied.Subscribe(this, &GameManager::PlayerController_PlayerDied);
}

void GameManager::OnDisable() {
    PlayerController::PlayerDied.Unsubscribe(this, &GameManager::PlayerController_PlayerDied);
}

void GameManager::Start() {
    engine::Time::SetTargetFrameRate(targetFrameRate);
    if (ScoreManager* scores = ScoreManager::Instance) {
        scores->Reset();
    }
    PrepareGame();
}

void GameManager::OnDestroy() {
    // A manager that has already been replaced must leave its successor's pointer alone.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameManager::RemapReferences(const engine::CloneMap& map) {
    playerController = map.Map(playerController);
}

void GameManager::SetGameState(GameState state) {
    // A new manager is already in Prepare, so PrepareGame at start-up logs and raises nothing
    // here.
    if (state == _gameState) {
        return;
    }
    const GameState old = _gameState;
    _gameState = state;
    engine::Log::Info(engine::Format("Game state: {0} -> {1}", ToString(old), ToString(state)));
    GameStateChanged.RaiseIfAny(state, old);
}

void GameManager::PrepareGame() {
    SetGameState(GameState::Prepare);
    if (isRestart) {
        // Cleared before play starts, so a later load without RestartGame stops in Prepare.
        isRestart = false;
        StartGame();
    }
}

void GameManager::StartGame() {
    SetGameState(GameState::Playing);
    if (HasBackgroundMusic()) {
        Sounds()->PlayMusic(Sounds()->background, true);
    }
}

void GameManager::PlayGame() {
    SetGameState(GameState::Playing);
}

void GameManager::GameOver() {
    if (Sounds() != nullptr) {
        if (HasBackgroundMusic()) {
            Sounds()->StopMusic();
        }
        Sounds()->PlaySound(Sounds()->gameOver);
    }
    SetGameState(GameState::GameOver);
    // Counted after the event: with 4 games played, GameOver listeners still read 4, and the count
    // is 5 afterwards. AddGameCount is not raised on this path.
    ++_gameCount;
}

void GameManager::IncreaseGameCount() {
    ++_gameCount;
    AddGameCount.Raise(_gameCount);
}

PlayerController* GameManager::Player() {
    return Instance != nullptr ? Instance->playerController.Get() : nullptr;
}

void GameManager::Loading() {
    StartLoadingModel.RaiseIfAny();
}

void GameManager::FinishLoading() {
    CompleteLoadingModel.RaiseIfAny();
}

void GameManager::RestartGame(float delay) {
    isRestart = true;
    StartCoroutine(CRRestartGame(delay));
}

engine::Task GameManager::CRRestartGame(float delay) {
    co_await engine::WaitForSeconds{delay};
    if (engine::Runtime* runtime = engine::Runtime::Current()) {
        runtime->LoadScene(runtime->ActiveScene().Name());
    }
}

void GameManager::HidePlayer() {
    if (PlayerController* player = playerController.Get()) {
        player->GetNode()->SetActive(false);
    }
}

void GameManager::ShowPlayer() {
    if (PlayerController* player = playerController.Get()) {
        player->GetNode()->SetActive(true);
    }
}

void GameManager::PlayerController_PlayerDied() {
    GameOver();
}

}  // namespace Kelvane
