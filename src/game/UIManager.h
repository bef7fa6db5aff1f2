#pragma once
// The screen flow: switches the catalogue screen, the painting screen (its heads-up display),
// the completion panel, the settings panel and the share panel, following the game state and
// the painting controller's loading and rebuild events, and offers what the screens' buttons
// call. Every field is a scene reference; a reference left empty is skipped.
//
// A finished model, frame by frame:
//   RebuildModel      every shown child of gameplayUi hidden, hasDisableGameplayUi set
//   EndRebuild        ShowGameplayUI(true): those children come back except "ColorScroll"
//                     (the palette stays hidden after a rebuild)
//   CompleteRebuild   ShowContinuePlaying: gameplayUi, backBtn and completeUI shown
//   ShowScreenShot    0.25 s later ShowShareUI (invoked by its name)
//   CompleteLoadingModel of another model: the palette is shown again
//
// Game states: Prepare and PreGameOver show the catalogue, Playing the painting screen,
// Paused changes nothing, GameOver runs ShowGameOverUI (invoked by its name) 1 s later.
//
// Every frame: the best score and coin labels, the daily reward label with its trigger while
// the button is up, the sound and music toggles while the settings panel is up, and the
// banner: hidden while the catalogue screen is shown, shown otherwise.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "game/GameState.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

namespace Kelvane {

class ShareUIController;

class UIManager final : public engine::ComponentT<UIManager> {
public:
    static constexpr const char* kColorScrollName = "ColorScroll";
    static constexpr const char* kScreenShotFolder = "Assets/_ProjectName/ScreenShot/";

    engine::Handle<engine::Node> bombsText;
    engine::Handle<engine::Node> magnifiersText;
    engine::Handle<engine::Node> backBtn;
    engine::Handle<engine::Node> completeUI;
    engine::Handle<engine::Node> selectionUi;  // the catalogue screen
    engine::Handle<engine::Node> colorScroll;  // the palette
    engine::Handle<engine::Node> gameplayUi;   // the painting screen's heads-up display
    engine::Handle<engine::Node> mainCanvas;
    engine::Handle<engine::Node> characterSelectionUI;
    // Start and game-over widgets; this game keeps them hidden.
    engine::Handle<engine::Node> header;
    engine::Handle<engine::Node> title;
    engine::Handle<engine::Node> newBestScore;
    engine::Handle<engine::Node> playBtn;
    engine::Handle<engine::Node> restartBtn;
    engine::Handle<engine::Node> menuButtons;
    engine::Handle<engine::Text> score;
    engine::Handle<engine::Text> bestScore;
    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::Node> dailyRewardBtn;
    engine::Handle<engine::Text> dailyRewardBtnText;
    engine::Handle<engine::Node> rewardUI;
    engine::Handle<engine::Text> rewardValueText;  // the reward panel's amount
    engine::Handle<engine::Node> settingsUI;
    engine::Handle<engine::Node> soundOnBtn;
    engine::Handle<engine::Node> soundOffBtn;
    engine::Handle<engine::Node> musicOnBtn;
    engine::Handle<engine::Node> musicOffBtn;
    engine::Handle<engine::Button> modeButton;
    engine::Handle<engine::Text> modeText;
    engine::Handle<engine::Button> rescanBtn;
    engine::Handle<engine::Button> retargetBtn;
    engine::Handle<engine::Node> watchRewardedAdBtn;
    engine::Handle<engine::Node> leaderboardBtn;
    engine::Handle<engine::Node> achievementBtn;
    engine::Handle<engine::Node> shareBtn;
    engine::Handle<engine::Node> shareUI;
    engine::Handle<ShareUIController> shareUIController;
    // Taken on start from the score label and from dailyRewardBtn.
    engine::Handle<engine::Animator> scoreAnimator;
    engine::Handle<engine::Animator> dailyRewardAnimator;
    // Set from the start of a rebuild until the heads-up display is next shown.
    bool hasDisableGameplayUi = false;

    // --- screens ---
    void Reset();
    // The painting screen (true) or the catalogue screen (false), never both.
    void ShowGameplayUI(bool isShow);
    void ShowStartUI();
    void ShowGameUI();
    void ShowGameOverUI();
    void ShowContinuePlaying();

    // --- event handlers ---
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void CompleteLoad();
    void StartRebuild();
    void EndRebuild();
    void CompleteRebuild();
    void OnScoreUpdated(int newScore);

    // --- buttons ---
    void StartGame();
    void EndGame();
    void RestartGame();
    // Writes the whole screen, at the end of this frame, to kScreenShotFolder + the name of
    // this node's parent (the scene's name for a root node) + ".png"; relative to the working
    // directory.
    void TakeScreenShot();
    void ShowScreenShot();
    void ShowShareUI();
    void HideShareUI();
    // The back key while the share panel is up: closes its alert, else the panel unless it is
    // busy. True when the panel was up (the key is taken).
    bool BackOnShareUI() const;
    void ShowSettingsUI();
    void HideSettingsUI();
    void ToggleSound();
    void ToggleMusic();
    void ShowCharacterSelectionScene();
    void CloseCharacterSelectionScene();
    void WatchRewardedAd();
    void GrabDailyReward();
    void HideRewardUI();
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    void RateApp();
    void OpenTwitterPage();
    void OpenFacebookPage();
    void ButtonClickSound();
    void OnSwitchPlayModeEvent(bool isAR);
    void ShowWatchForCoinsBtn();
    void ShowDailyRewardBtn();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void OnCompleteRewardedAdToEarnCoins();
    void ShowRewardUI(int reward);
    void RefreshDailyReward();
    void RefreshToggles();
    void RefreshBanner();
    std::string ScreenShotName() const;
    engine::Task CR_TakeScreenShot(std::string name);

    // The heads-up display's children that the rebuild hid. Only these come back: a panel
    // that was closed before the rebuild (the colour picker) stays closed.
    std::vector<engine::Handle<engine::Node>> hiddenByRebuild_;
};

}  // namespace Kelvane
