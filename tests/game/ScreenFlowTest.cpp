/*
 * Drives the built game scene through its screens: catalogue, painting, completion, settings,
 * sharing, rewards and game over. The fixture loads the scene with one model and steps it once;
 * tests then click buttons by node path, raise the painting controller's events or call the UI
 * manager, and compare which panels are shown. Delays are checked by choosing the frame length and
 * counting steps. A second fixture adds a loader for a tiny model, so that painting and the
 * rebuild can run for real.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ads/AdDisplayer.h"
#include "ads/PopUpController.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/BackKey.h"
#include "game/CoinManager.h"
#include "game/DailyRewardController.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "game/ScoreManager.h"
#include "game/UIManager.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/ModelTemplate.h"
#include "sharing/AlertModal.h"
#include "sharing/ScreenshotSharer.h"
#include "sharing/ShareUIController.h"
#include "sound/SoundManager.h"

using namespace Kelvane;

namespace {

// The game scene as the game builds it, stepped at 0.25 s a frame; the first frame has run,
// so every Start is done and the catalogue is up.
struct ScreenFlow : FreshRun {
    std::unique_ptr<engine::Runtime> runtime;
    // Owned by the loaded scene, so it is valid only until TearDown resets the runtime.
    UIManager* flow = nullptr;
    // Read once, when SetUp registers the scene. It stays empty in this fixture; a derived one has
    // to fill it before it calls this SetUp.
    GameSceneBuilder::LoaderFactory loaderFactory;

    void SetUp() override {
        FreshRun::SetUp();
        std::string error;
        auto config = GameConfig::Parse(R"({"loadingUI": {"loadingContent": "WAIT"},
            "characterManager": {"characterPacks": [
              {"packName": "A", "resourcesPath": "a/", "charactersInPack": [{"modelName": "x", "isFree": true}]}]}})",
                                        "scene.json", error);
        ASSERT_TRUE(config) << error;
        runtime = std::make_unique<engine::Runtime>(0.25);
        GameSceneBuilder::Register(*runtime, std::make_shared<const GameConfig>(std::move(*config)),
                                   loaderFactory);
        runtime->LoadSceneNow(GameSceneBuilder::kName);
        flow = runtime->ActiveScene().Find("UIManager")->GetComponent<UIManager>();
        runtime->Step();
    }
    void TearDown() override {
        // The scene is destroyed before the base class deletes the data folder.
        runtime.reset();
        FreshRun::TearDown();
    }

    engine::Node& Node(const std::string& path) const {
        engine::Node* node = runtime->ActiveScene().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
    engine::Node& Hud(const std::string& child) const { return Node("Canvas/GameplayUI/" + child); }
    // True only if the node and all its parents are active, so a panel under a hidden parent
    // counts as hidden. Tests that care about a node's own switch ask ActiveSelf instead.
    static bool Shown(const engine::Handle<engine::Node>& node) { return node->ActiveInHierarchy(); }
    // Presses the button through its component, without a pointer position, so nothing drawn on
    // top can block the click.
    void Click(const std::string& path) const {
        auto* button = Node(path).GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    void Steps(int frames) const {
        for (int i = 0; i < frames; ++i) {
            runtime->Step();
        }
    }
    // Every node of the main canvas with whether it is shown.
    std::map<std::string, bool> CanvasState() const {
        std::map<std::string, bool> state;
        // Walks the tree with a stack of its own. Entries are keyed by path, so siblings with the
        // same name share one entry.
        std::vector<std::pair<std::string, const engine::Node*>> open{{"Canvas", &Node("Canvas")}};
        while (!open.empty()) {
            // The entry is copied out before it is popped, because adding the children below
            // reuses its place in the vector.
            auto [path, node] = open.back();
            open.pop_back();
            state[path] = node->ActiveSelf();
            for (std::size_t i = 0; i < node->ChildCount(); ++i) {
                open.emplace_back(path + "/" + node->GetChild(i)->Name(), node->GetChild(i));
            }
        }
        return state;
    }
};

// The same scene whose one model is a small tree of two colour groups (two cubes, one).
struct ScreenFlowWithModel : ScreenFlow {
    // The loader hands out a plain pointer to this tree, so the fixture keeps it for its whole
    // life, past the runtime that uses it.
    std::unique_ptr<engine::Node> asset = BuildModelTemplate(ModelShape({2, 1}));

    void SetUp() override {
        // The factory ignores the materials and the loader ignores the path: whichever model is
        // asked for, this tree is the answer. Both must be in place before the base SetUp
        // registers the scene.
        loaderFactory = [this](const ModelMaterials&) {
            return [this](const std::string&) -> const engine::Node* { return asset.get(); };
        };
        ScreenFlow::SetUp();
    }
    // Paints every cube left as touch painting records it, then lets the last colour
    // complete, which starts the rebuild.
    void PaintEverything() const {
        PlayerController& player = *GameManager::Instance->playerController;
        engine::Node* root = PlayerController::currentModel.Get();
        // The root's last child is not a colour group and is left out. Writing g + 1 on the left
        // also avoids the wrap-around of ChildCount() - 1 for a root without children.
        for (std::size_t g = 0; g + 1 < root->ChildCount(); ++g) {
            auto* group = root->GetChild(g)->GetComponent<ColorController>();
            // Loops over a copy, because RemoveFromList takes cubes out of the list during the
            // loop.
            for (const auto& cube : std::vector(group->listCubeRemains)) {
                // Each painted cube is recorded as its group's index and its place among its
                // siblings. With groups of two cubes and one, that makes three records, which the
                // rebuild can replay.
                Model::currentData->listColoredObjectIndex->push_back(
                    {static_cast<int>(g), cube->GetSiblingIndex()});
                cube->GetComponent<CubeController>()->ActiveObject();
                group->RemoveFromList(cube.Get(), false, true);
                player.coloredObject.push_back(cube);
            }
        }
        // No colour may be left when the colour changes, as that is what makes the model count as
        // complete.
        player.colorIndexRemain.clear();
        player.ChangeColorIndex(0, false, false);
    }
};

}  // namespace

TEST_F(ScreenFlowWithModel, AFinishedModelEndsOnTheCompletionPanelWithoutItsPalette) {
    PlayerController& player = *GameManager::Instance->playerController;
    bool rebuilt = false;
    const int token = PlayerController::CompleteRebuild.Subscribe([&rebuilt] { rebuilt = true; });
    player.CreateModel();
    // Opening a model takes some frames; `isPlay` turns true once it can be painted. The limit of
    // 40 ends the wait if that never happens.
    ASSERT_TRUE(runtime->RunUntil([] { return PlayerController::isPlay; }, 40));
    EXPECT_TRUE(Hud("ColorScroll").ActiveSelf());
    EXPECT_FALSE(Shown(flow->selectionUi));

    PaintEverything();
    ASSERT_TRUE(runtime->RunUntil([&rebuilt] { return rebuilt; }, 40));
    PlayerController::CompleteRebuild.Unsubscribe(token);
    EXPECT_TRUE(Shown(flow->completeUI));
    EXPECT_TRUE(Shown(flow->backBtn));
    EXPECT_FALSE(Hud("ColorScroll").ActiveSelf());

    Click("Canvas/CompleteUI/Card/ContinueButton");  // leaves the replay, stays on the model
    EXPECT_FALSE(player.hasRebuild);
    EXPECT_FALSE(Shown(flow->completeUI));
    EXPECT_TRUE(Shown(flow->gameplayUi));
    // The gameplay screen is back, but a finished model has nothing left to paint, so the palette
    // stays hidden.
    EXPECT_FALSE(Hud("ColorScroll").ActiveSelf());
    Click("Canvas/GameplayUI/BackButton");
    EXPECT_TRUE(Shown(flow->selectionUi));
    EXPECT_FALSE(Shown(flow->gameplayUi));
}

TEST_F(ScreenFlow, TheBackKeyClosesThePanelOnTopBeforeItQuits) {
    using Panel = const engine::Handle<engine::Node>*;
    PopUpController& popup = *PopUpController::Instance;
    struct Case {
        const char* name;
        // Panels are pointers to the handles in the UI manager and the popup, so a case can be
        // compared by address and always sees the handle's current node.
        std::vector<Panel> open;    // in this order
        std::vector<Panel> closes;  // one per press, top first
    };
    const std::vector<Case> cases = {
        {"settings", {&flow->settingsUI}, {&flow->settingsUI}},
        {"popup", {&popup.container}, {&popup.container}},
        {"reward", {&flow->rewardUI}, {&flow->rewardUI}},
        {"character screen", {&flow->characterSelectionUI}, {&flow->characterSelectionUI}},
        // The settings panel is drawn above the popup, whichever opened first.
        {"popup, then settings",
         {&popup.container, &flow->settingsUI},
         {&flow->settingsUI, &popup.container}},
        {"settings, then popup",
         {&flow->settingsUI, &popup.container},
         {&flow->settingsUI, &popup.container}},
    };
    for (const Case& c : cases) {
        for (Panel panel : c.open) {
            // The character screen is opened by the UI manager's own method; the other panels only
            // need their node switched on.
            if (panel == &flow->characterSelectionUI) {
                flow->ShowCharacterSelectionScene();
            } else {
                (*panel)->SetActive(true);
            }
        }
        for (Panel panel : c.closes) {
            EXPECT_EQ(BackKey::Press(), BackKey::Outcome::ClosedPanel) << c.name;
            EXPECT_FALSE(Shown(*panel)) << c.name;
        }
        EXPECT_TRUE(Shown(flow->selectionUi)) << c.name;
        // With every panel closed, the next press asks to quit. The outcome is only returned here,
        // so the same scene serves the next case.
        EXPECT_EQ(BackKey::Press(), BackKey::Outcome::Quit) << c.name;
    }
}

TEST_F(ScreenFlowWithModel, WhilePaintingTheBackKeyClosesTheColourPickerFirstThenLeaves) {
    PlayerController& player = *GameManager::Instance->playerController;
    player.CreateModel();
    ASSERT_TRUE(runtime->RunUntil([] { return PlayerController::isPlay; }, 40));
    // Opens the colour picker, which gives the first press something to close; painting goes on
    // until the second press leaves the model.
    player.ShowColorScroll(true);

    EXPECT_EQ(BackKey::Press(), BackKey::Outcome::ClosedPanel);
    EXPECT_FALSE(Hud("ColorPicker").ActiveSelf());
    EXPECT_TRUE(PlayerController::isPlay);
    EXPECT_EQ(BackKey::Press(), BackKey::Outcome::LeftModel);
    EXPECT_TRUE(Shown(flow->selectionUi));
    EXPECT_FALSE(PlayerController::isPlay);
}

TEST_F(ScreenFlow, StartsOnTheCatalogueWithEveryOptionalWidgetHidden) {
    EXPECT_TRUE(Shown(flow->selectionUi));
    EXPECT_FALSE(Shown(flow->gameplayUi));
    for (const auto* panel :
         {&flow->completeUI, &flow->settingsUI, &flow->shareUI, &flow->rewardUI, &flow->header, &flow->title,
          &flow->playBtn, &flow->restartBtn, &flow->menuButtons, &flow->dailyRewardBtn,
          &flow->watchRewardedAdBtn, &flow->characterSelectionUI}) {
        // Some of these widgets sit inside panels that are hidden themselves, and that is enough
        // to pass here.
        EXPECT_FALSE(Shown(*panel));
    }
    EXPECT_TRUE(Node("Canvas/SelectUI/SettingsButton").ActiveInHierarchy());
}

TEST_F(ScreenFlow, AfterARebuildThePaletteStaysHiddenAndTheCompletionPanelOffersTheWayBack) {
    flow->CompleteLoad();
    ASSERT_TRUE(Shown(flow->gameplayUi));
    // One widget is switched on and the picker is left closed before the rebuild. Ending the
    // rebuild must bring back this exact state, not simply show every child.
    Hud("RemainCubeContainer").SetActive(true);
    ASSERT_FALSE(Hud("ColorPicker").ActiveSelf());  // the picker is closed

    PlayerController::RebuildModel.Raise();
    // The rebuild hides the children one by one, so each child's own switch is checked.
    for (std::size_t i = 0; i < Node("Canvas/GameplayUI").ChildCount(); ++i) {
        EXPECT_FALSE(Node("Canvas/GameplayUI").GetChild(i)->ActiveSelf());
    }
    EXPECT_TRUE(flow->hasDisableGameplayUi);

    PlayerController::CompleteRebuild.Raise();
    EXPECT_TRUE(Shown(flow->completeUI));
    EXPECT_TRUE(Shown(flow->backBtn));
    EXPECT_FALSE(Shown(flow->selectionUi));
    EXPECT_FALSE(Hud("ColorScroll").ActiveSelf());
    // The only model is named "x" in the config and appears here as "X".
    EXPECT_EQ(Node("Canvas/CompleteUI/Card/ModelName/Text").GetComponent<engine::Text>()->text,
              "X is painted");

    PlayerController::EndRebuild.Raise();  // the back press that leaves the replay
    EXPECT_FALSE(Shown(flow->completeUI));
    EXPECT_FALSE(flow->hasDisableGameplayUi);
    // The palette is the exception to the restoring: it was up before the rebuild but stays hidden
    // until another model is loaded.
    EXPECT_FALSE(Hud("ColorScroll").ActiveSelf());
    EXPECT_TRUE(Hud("RemainCubeContainer").ActiveSelf());
    EXPECT_TRUE(Hud("BackButton").ActiveSelf());
    EXPECT_TRUE(Hud("ColorPickerButton").ActiveSelf());
    EXPECT_FALSE(Hud("ColorPicker").ActiveSelf());  // closed before the rebuild, still closed

    flow->CompleteLoad();  // another model opened: painted with its palette
    EXPECT_TRUE(Hud("ColorScroll").ActiveSelf());
}

TEST_F(ScreenFlow, TheCompletionPanelsCatalogueButtonLeavesForTheCatalogue) {
    flow->CompleteLoad();
    PlayerController::RebuildModel.Raise();
    PlayerController::CompleteRebuild.Raise();
    Click("Canvas/CompleteUI/Card/MoreModelsButton");
    EXPECT_TRUE(Shown(flow->selectionUi));
    EXPECT_FALSE(Shown(flow->gameplayUi));
}

TEST_F(ScreenFlow, GameOverShowsItsLayoutExactlyOneSecondLater) {
    // An open settings panel shows that the game over layout closes panels as well as the screens.
    flow->ShowSettingsUI();
    flow->EndGame();
    ASSERT_EQ(GameManager::Instance->GetGameState(), GameState::GameOver);
    // A sixteenth is exact in binary, so the frame times add up without rounding: 15 frames are
    // 0.9375 s and the 16th lands on 1 s.
    runtime->SetFixedStep(1.0 / 16);
    Steps(15);  // 0.9375 s
    EXPECT_TRUE(Shown(flow->selectionUi));
    EXPECT_TRUE(Shown(flow->settingsUI));
    runtime->Step();  // 1 s
    EXPECT_FALSE(Shown(flow->selectionUi));
    EXPECT_FALSE(Shown(flow->gameplayUi));
    EXPECT_FALSE(Shown(flow->settingsUI));
    EXPECT_FALSE(Shown(flow->title));
}

TEST_F(ScreenFlow, EachGameStateShowsItsScreenAndPausedChangesNothing) {
    struct Case {
        GameState before;
        GameState state;
        bool catalogue;
    };
    const Case cases[] = {
        {GameState::Prepare, GameState::Playing, false},
        {GameState::Playing, GameState::Prepare, true},
        {GameState::Playing, GameState::PreGameOver, true},
    };
    for (const Case& c : cases) {
        // The starting state is set first, so each case is a real change of state and does not
        // depend on the case before it.
        GameManager::Instance->SetGameState(c.before);
        GameManager::Instance->SetGameState(c.state);
        EXPECT_EQ(Shown(flow->selectionUi), c.catalogue) << ToString(c.state);
        EXPECT_EQ(Shown(flow->gameplayUi), !c.catalogue) << ToString(c.state);
    }

    // The completion and settings panels are opened so that a pause which wrongly reset the layout
    // would show up in the comparison.
    flow->CompleteRebuild();
    flow->ShowSettingsUI();
    runtime->Step();
    const auto before = CanvasState();
    GameManager::Instance->SetGameState(GameState::Paused);
    // Five frames of 0.25 s are 1.25 s, longer than the one-second delay of the game over layout,
    // so a delayed change would be caught too.
    Steps(5);
    EXPECT_EQ(CanvasState(), before);
}

TEST_F(ScreenFlow, TheLoadingOverlayRunsOneAnimationHoweverOftenItIsShown) {
    LoadingUIController& loading = *GameManager::Instance->playerController->loadingUIController;
    loading.Hide();  // the start-up opened the current selection behind it
    engine::Text& label = *loading.loadingText;
    const auto labels = [&](int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            runtime->Step();
            seen.push_back(label.text);
        }
        return seen;
    };
    loading.Show();
    loading.Show();
    // A frame is as long as the blink interval here, so the label changes on every single frame.
    EXPECT_EQ(labels(4), (std::vector<std::string>{"WAIT.", "WAIT", "WAIT.", "WAIT"}));
    // An odd number of frames leaves the dot on, so the frozen label below differs from the plain
    // text.
    runtime->Step();  // "WAIT."
    loading.Hide();
    EXPECT_EQ(labels(2), (std::vector<std::string>{"WAIT.", "WAIT."}));
    loading.Show();
    loading.Show();
    EXPECT_TRUE(loading.container->ActiveSelf());
    // The dot comes first again although the label was frozen with a dot, so a new animation
    // starts from the plain text instead of carrying on from the old label.
    EXPECT_EQ(labels(4), (std::vector<std::string>{"WAIT.", "WAIT", "WAIT.", "WAIT"}));
}

TEST_F(ScreenFlow, TheBannerIsUpExactlyWhileTheCatalogueIsNot) {
    AdDisplayer& ads = *AdDisplayer::Instance;
    runtime->Step();
    EXPECT_FALSE(ads.isShowingBanner);  // the banner is not used by default
    flow->ShowGameplayUI(true);
    runtime->Step();
    EXPECT_FALSE(ads.isShowingBanner);

    ads.showBannerAd = true;
    flow->ShowGameplayUI(false);
    // The banner follows the screen on the next frame, not inside the call, so every change is
    // followed by a step before the check.
    runtime->Step();
    EXPECT_FALSE(ads.isShowingBanner);
    flow->ShowGameplayUI(true);
    runtime->Step();
    EXPECT_TRUE(ads.isShowingBanner);
    Click("Canvas/GameplayUI/BackButton");  // the painting controller's own switch back
    runtime->Step();
    EXPECT_FALSE(ads.isShowingBanner);
}

TEST_F(ScreenFlow, TheSettingsSwitchesFollowTheSoundService) {
    struct Row {
        const char* on;
        const char* off;
        // Member function pointers let one loop test sound and music with the same steps.
        bool (SoundManager::*isOff)() const;
        void (SoundManager::*set)(bool);
    };
    const Row rows[] = {
        {"SoundRow/SoundOnBtn", "SoundRow/SoundOffBtn", &SoundManager::IsSoundOff, &SoundManager::SetSoundOn},
        {"MusicRow/MusicOnBtn", "MusicRow/MusicOffBtn", &SoundManager::IsMusicOff, &SoundManager::SetMusicOn},
    };
    SoundManager& sounds = *SoundManager::Instance;
    Click("Canvas/SelectUI/SettingsButton");
    ASSERT_TRUE(Shown(flow->settingsUI));
    for (const Row& row : rows) {
        const std::string card = "Canvas/SettingsUI/Card/";
        EXPECT_TRUE(Node(card + row.on).ActiveSelf()) << row.on;
        EXPECT_FALSE(Node(card + row.off).ActiveSelf()) << row.on;
        // The "on" button shows the present state, so clicking it switches the sound off. The
        // service changes at once, while the two buttons swap on the next frame.
        Click(card + row.on);
        EXPECT_TRUE((sounds.*row.isOff)()) << row.on;
        runtime->Step();
        EXPECT_FALSE(Node(card + row.on).ActiveSelf()) << row.on;
        EXPECT_TRUE(Node(card + row.off).ActiveSelf()) << row.on;
        (sounds.*row.set)(true);  // switched elsewhere while the panel is up
        runtime->Step();
        EXPECT_TRUE(Node(card + row.on).ActiveSelf()) << row.on;
        EXPECT_FALSE(Node(card + row.off).ActiveSelf()) << row.on;
    }
    Click("Canvas/SettingsUI/Backdrop");
    EXPECT_FALSE(Shown(flow->settingsUI));
}

TEST_F(ScreenFlow, TheShareButtonOpensTheSharePanelAQuarterSecondLaterUnlessSharingIsDisabled) {
    for (const bool disabled : {false, true}) {
        ScreenshotSharer::Instance->disableSharing = disabled;
        // Each pass brings the completion panel up again, since the share button sits on it.
        flow->CompleteRebuild();
        runtime->SetFixedStep(1.0 / 16);
        Click("Canvas/CompleteUI/Card/ShareButton");
        // Three frames of 1/16 s are 0.1875 s, still short of the quarter second; the fourth
        // reaches it exactly.
        Steps(3);
        EXPECT_FALSE(Shown(flow->shareUI)) << disabled;
        runtime->Step();  // 0.25 s later
        EXPECT_EQ(Shown(flow->shareUI), !disabled) << disabled;
        EXPECT_TRUE(Shown(flow->completeUI));
        // Closes the panel so that the pass with sharing disabled starts without it.
        flow->HideShareUI();
    }
}

TEST_F(ScreenFlow, TheBackKeyClosesTheSharePanelsAlertThenThePanelButNotWhileItIsBusy) {
    flow->ShowShareUI();
    runtime->Step();
    ShareUIController& panel = *flow->shareUIController;
    AlertModal& alert = *panel.alert;
    alert.Show("Upload Failed", "why");
    // A result of true means the key was used up here. That holds for closing the alert, for
    // closing the panel, and also while an upload keeps the panel open.
    EXPECT_TRUE(flow->BackOnShareUI());
    EXPECT_FALSE(alert.IsShowing());
    EXPECT_TRUE(Shown(flow->shareUI));
    panel.isUploadingGif = true;
    EXPECT_TRUE(flow->BackOnShareUI());
    EXPECT_TRUE(Shown(flow->shareUI)) << "held while uploading";
    panel.isUploadingGif = false;
    EXPECT_TRUE(flow->BackOnShareUI());
    EXPECT_FALSE(Shown(flow->shareUI));
    EXPECT_FALSE(flow->BackOnShareUI()) << "with the panel closed the key goes on";
}

TEST_F(ScreenFlow, TheDailyRewardCountsDownAndPaysMultiplesOfFiveIntoTheCoins) {
    std::int64_t now = 1'800'000'000;  // a whole minute
    DailyRewardController& reward = *DailyRewardController::Instance;
    // The controller reads the time through this function, so changing `now` moves the countdown
    // without waiting.
    reward.clock = [&now] { return now; };
    flow->ShowDailyRewardBtn();
    runtime->Step();
    EXPECT_EQ(flow->dailyRewardBtnText->text, "GRAB YOUR REWARD!");  // due at once on a first run

    flow->GrabDailyReward();
    ASSERT_TRUE(Shown(flow->rewardUI));
    // The text has one character in front of the number, which is cut off before parsing.
    const int paid = std::stoi(flow->rewardValueText->text.substr(1));
    EXPECT_EQ(paid % 5, 0);
    EXPECT_GE(paid, reward.minRewardValue);
    EXPECT_LE(paid, reward.maxRewardValue);
    runtime->Step();
    // Coins start at zero on a fresh data folder, so the total equals the reward.
    EXPECT_EQ(flow->coinText->text, std::to_string(paid));
    EXPECT_EQ(flow->dailyRewardBtnText->text, "REWARD IN 24:00:00");

    flow->HideRewardUI();
    flow->GrabDailyReward();  // not due: nothing
    EXPECT_FALSE(Shown(flow->rewardUI));
    now += 3661;
    runtime->Step();
    // 24 hours are 86400 s; less 3661 s that leaves 82739 s, or 22 h, 58 min and 59 s.
    EXPECT_EQ(flow->dailyRewardBtnText->text, "REWARD IN 22:58:59");

    engine::Preferences::Reload();  // what a restart reads
    EXPECT_EQ(CoinManager::Instance->Coins(), paid);
    // Together with the 3661 s before, more than a full day has passed since the reward was taken,
    // so it is due again.
    now += 24 * 3600;
    runtime->Step();
    EXPECT_EQ(flow->dailyRewardBtnText->text, "GRAB YOUR REWARD!");
}

TEST_F(ScreenFlow, TheBestScoreIsKeptAcrossGamesAndRuns) {
    ScoreManager& scores = *ScoreManager::Instance;
    std::vector<int> updates;
    const int token =
        ScoreManager::ScoreUpdated.Subscribe([&updates](int score) { updates.push_back(score); });
    scores.AddScore(30);
    scores.AddScore(30);
    scores.Reset();
    scores.AddScore(10);
    scores.AddScore(-5);
    ScoreManager::ScoreUpdated.Unsubscribe(token);
    // Only gains are announced: neither the reset nor the negative amount appears in the list, and
    // the score stays at 10 after the -5.
    EXPECT_EQ(updates, (std::vector<int>{30, 60, 10}));
    EXPECT_EQ(scores.Score(), 10);
    runtime->Step();
    EXPECT_EQ(flow->bestScore->text, "60");
    engine::Preferences::Reload();
    // Still 60 after the preferences are read again, although the current score is only 10.
    EXPECT_EQ(scores.BestScore(), 60);
}

TEST_F(ScreenFlow, CoinsAreNeverTakenBeyondWhatThePlayerHas) {
    CoinManager& coins = *CoinManager::Instance;
    coins.AddCoins(40);
    // A request for more than the balance is refused as a whole, and nothing is taken.
    EXPECT_FALSE(coins.RemoveCoins(41));
    EXPECT_TRUE(coins.RemoveCoins(15));
    coins.AddCoins(std::numeric_limits<int>::max());
    // 40 - 15 leaves 25 coins; adding the largest int would overflow, so the balance stops at that
    // maximum.
    EXPECT_EQ(coins.Coins(), std::numeric_limits<int>::max());
}

TEST_F(ScreenFlow, TheFreeCoinsButtonIsOfferedOnlyForAReadyAdAndPaysWhenTheAdIsWatched) {
    // A provider whose ad is ready when asked; its ads end as `watched` says.
    struct Ads final : RewardedAdProvider {
        bool ready = true;
        bool watched = true;
        bool IsReady() const override { return ready; }
        // Reports the result before it returns, so the coins can be checked right after the call
        // without stepping a frame.
        void Show(std::function<void(bool)> finished) override { finished(watched); }
    };
    auto provider = std::make_shared<Ads>();
    AdDisplayer& ads = *AdDisplayer::Instance;
    ads.rewardedAds = provider;
    // A copy of the handle, because the cases below empty the UI manager's own field to stand for
    // a scene without the button.
    const engine::Handle<engine::Node> button = flow->watchRewardedAdBtn;
    struct Case {
        bool ready;
        bool offered;  // watchAdToEarnCoins
        bool hasButton;
        bool shown;
    };
    const Case cases[] = {{true, true, true, true},
                          {false, true, true, false},
                          {true, false, true, false},
                          {true, true, false, false}};  // a scene without the button
    for (const Case& c : cases) {
        provider->ready = c.ready;
        ads.watchAdToEarnCoins = c.offered;
        flow->watchRewardedAdBtn = c.hasButton ? button : engine::Handle<engine::Node>{};
        // Hidden before each case, so a visible button can only come from the call that follows.
        button->SetActive(false);
        flow->ShowWatchForCoinsBtn();
        EXPECT_EQ(button->ActiveSelf(), c.shown) << c.ready << c.offered << c.hasButton;
    }
    flow->watchRewardedAdBtn = button;

    struct Watch {
        bool watched;
        int coins;
    };
    // The unwatched advert comes first: a reward panel left open by the watched one would spoil
    // its check. The provider is still ready, as the last case above left it.
    for (const Watch& w : {Watch{false, 0}, Watch{true, ads.rewardedCoins}}) {
        provider->watched = w.watched;
        const int before = CoinManager::Instance->Coins();
        flow->WatchRewardedAd();
        EXPECT_EQ(CoinManager::Instance->Coins() - before, w.coins) << w.watched;
        EXPECT_EQ(Shown(flow->rewardUI), w.watched);
    }
    ads.rewardedAds.reset();
}

TEST_F(ScreenFlow, ButtonsWithoutAServiceBehindThemOnlySaySo) {
    engine::LogCapture log;
    const auto before = CanvasState();
    flow->RateApp();
    flow->OpenTwitterPage();
    flow->ShowLeaderboardUI();
    flow->WatchRewardedAd();
    flow->ShowWatchForCoinsBtn();
    // This count must come before the screenshot below, which logs a warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "no store/social page on this platform"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "No rewarded ad to earn coins"));
    EXPECT_EQ(CanvasState(), before);

    flow->TakeScreenShot();  // no renderer in tests: the screen cannot be read
    // The screen is read at the end of a frame, so the warning appears only after a step.
    runtime->Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Assets/_ProjectName/ScreenShot/game.png"));
}
