#pragma once
// The single owner of the game state, the count of games played, the loading events that
// bracket the opening of a model, and the tuning values other components read.
//
// Start-up and restart, frame by frame:
//   creation    speedRebuildModel becomes seconds per cube; an older manager's node is
//               destroyed at once; Instance becomes this manager
//   frame 0     (before the first Update) the frame rate is requested, the score service
//               starts a new score, PrepareGame: Prepare,
//               and when isRestart was set, straight on to StartGame (Playing, music)
//   RestartGame isRestart is set; `delay` seconds later the active scene is reloaded at the
//               end of that frame, and the new manager's PrepareGame finds isRestart
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/GameState.h"

namespace Kelvane {

class PlayerController;

class GameManager final : public engine::ComponentT<GameManager> {
public:
    // --- statics; they survive scene reloads ---
    static inline GameManager* Instance = nullptr;
    // (newState, oldState), raised on every real change.
    static inline engine::Event<GameState, GameState> GameStateChanged;
    // The new game count; never empty, so raising it needs no check.
    static inline engine::Event<int> AddGameCount{engine::Event<int>::WithNoOp};
    static inline engine::Event<> StartLoadingModel;
    static inline engine::Event<> CompleteLoadingModel;
    // Set by RestartGame, cleared by the next PrepareGame after the reload.
    static inline bool isRestart = false;

    // Games played since the application started; writing raises nothing.
    static int GameCount() { return _gameCount; }
    static void SetGameCount(int count) { _gameCount = count; }

    // --- tuning values (scene configuration; these are the defaults) ---
    bool assistBottomPainting = true;
    int countCombineMesh = 50;
    float autoRotateSpeed = 45;
    float autoRotateHeightAngle = 45;
    float autoRotateView = 1.5f;
    // Configured in cubes per second; seconds between two replayed cubes after creation.
    float speedRebuildModel = 1000;
    int spriteLoadLimit = 1;
    int targetFrameRate = 30;
    float orignalOrthographicSize = 2.1f;
    float sizeShowNumberFace = 1.6f;
    float minZoom = 0.5f;
    float maxZoom = 2.75f;
    float zoomSpeed = 1;
    float mouseHoldTime = 0.1f;
    float rotateXSpeed = 7;
    float rotateYSpeed = 7;
    int initialBombs = 5;
    int initialMagnifiers = 5;
    int addBombs = 5;
    int addMagnifiers = 5;
    engine::Color numberSelectedColor;  // no usable default: the scene sets it
    std::string unlockModelMessage = "Watch ad to unlock this model!";
    std::string deleteModelMessage = "Do you want to delete this model?";
    std::string getMoreBombMessage = "Watch ad to get more bomb!";
    std::string getMoreHintMessage = "Watch ad to get more hint!";
    engine::Handle<PlayerController> playerController;
    // The painting controller of the global game manager; null without either.
    static PlayerController* Player();

    // The state. Setting the current value does nothing; a change raises GameStateChanged.
    GameState GetGameState() const { return _gameState; }
    void SetGameState(GameState state);

    void PrepareGame();
    // Playing, with the background music when one is configured.
    void StartGame();
    // Playing, without music.
    void PlayGame();
    void GameOver();
    void IncreaseGameCount();
    void Loading();
    void FinishLoading();
    void RestartGame(float delay);
    void HidePlayer();
    void ShowPlayer();
    void PlayerController_PlayerDied();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    static inline int _gameCount = 0;

    engine::Task CRRestartGame(float delay);

    GameState _gameState = GameState::Prepare;
};

}  // namespace Kelvane
