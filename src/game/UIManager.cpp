/*
 * Switches the game's screens by turning scene nodes on and off, and keeps their labels current by
 * polling the managers in Update. OnEnable subscribes to game, painting and score events, and
 * several handlers lead to ShowGameplayUI, which picks the catalogue or the painting screen. A
 * rebuild runs as StartRebuild, EndRebuild, CompleteRebuild and shares hiddenByRebuild_ and
 * hasDisableGameplayUi: the first step fills them and the next ShowGameplayUI(true) uses them up.
 * Button methods pass requests on to manager singletons, which are checked for null before use.
 * The daily reward and the rewarded ad both end in ShowRewardUI, which shows the amount and pays
 * it.
 */
#include "game/UIManager.h"

#include <string>

#include "ads/AdDisplayer.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Texture.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/CoinManager.h"
#include "game/DailyRewardController.h"
#include "game/GameManager.h"
#include "game/PlatformServices.h"
#include "game/ScoreManager.h"
#include "painting/PlayerController.h"
#include "sharing/ScreenshotSharer.h"
#include "sharing/ShareUIController.h"
#include "sound/SoundManager.h"

namespace Kelvane {

namespace {

using engine::SetActive;

// Delays in seconds. The first two are waited out by this component's Invoke, the third is only
// handed on to GameManager::RestartGame.
constexpr float kGameOverDelay = 1.0f;
constexpr float kShareDelay = 0.25f;
constexpr float kRestartDelay = 0.2f;

// Labels and buttons are components, so showing or hiding one means switching the node that
// carries it. Node handles go to engine::SetActive, brought in by the using line above; an empty
// handle is skipped here.
template <class T>
void SetActive(const engine::Handle<T>& component, bool active) {
    if (T* c = component.Get()) {
        c->GetNode()->SetActive(active);
    }
}

void SetText(const engine::Handle<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) {
        t->text = std::move(text);
    }
}

// Looks at the node's own flag only. A node under a hidden parent still counts as shown, so
// callers that care about real visibility also ask ActiveInHierarchy.
bool IsShown(const engine::Handle<engine::Node>& node) {
    const engine::Node* n = node.Get();
    return n != nullptr && n->ActiveSelf();
}

void SetTrigger(const engine::Handle<engine::Animator>& animator, const std::string& trigger) {
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger(trigger);
    }
}

// Treats a disabled daily reward like a missing one, so callers need a single null check.
DailyRewardController* EnabledDailyReward() {
    DailyRewardController* reward = DailyRewardController::Instance;
    return reward != nullptr && !reward->disable ? reward : nullptr;
}

}  // namespace

// --- lifecycle ---

void UIManager::OnEnable() {
    // Each subscription here needs its twin in OnDisable, with the same event and method, or the
    // event would keep calling a disabled manager.
    GameManager::GameStateChanged.Subscribe(this, &UIManager::GameManager_GameStateChanged);
    GameManager::CompleteLoadingModel.Subscribe(this, &UIManager::CompleteLoad);
    PlayerController::RebuildModel.Subscribe(this, &UIManager::StartRebuild);
    PlayerController::EndRebuild.Subscribe(this, &UIManager::EndRebuild);
    PlayerController::CompleteRebuild.Subscribe(this, &UIManager::CompleteRebuild);
    ScoreManager::ScoreUpdated.Subscribe(this, &UIManager::OnScoreUpdated);
}

void UIManager::OnDisable() {
    GameManager::GameStateChanged.Unsubscribe(this, &UIManager::GameManager_GameStateChanged);
    GameManager::CompleteLoadingModel.Unsubscribe(this, &UIManager::CompleteLoad);
    PlayerController::RebuildModel.Unsubscribe(this, &UIManager::StartRebuild);
    PlayerController::EndRebuild.Unsubscribe(this, &UIManager::EndRebuild);
    PlayerController::CompleteRebuild.Unsubscribe(this, &UIManager::CompleteRebuild);
    ScoreManager::ScoreUpdated.Unsubscribe(this, &UIManager::OnScoreUpdated);
    // A pending earn-coins request must not call a manager that is gone.
    AdDisplayer::CompleteRewardedAdToEarnCoins.Unsubscribe(this, &UIManager::OnCompleteRewardedAdToEarnCoins);
}

// The animators are looked up from the wired nodes first. Reset must run before ShowStartUI: Reset
// turns shareBtn on and ShowStartUI turns it off again, so the reverse order would leave it
// showing on the catalogue screen.
void UIManager::Start() {
    if (engine::Text* label = score.Get()) {
        scoreAnimator = label->GetNode()->GetComponent<engine::Animator>();
    }
    if (engine::Node* button = dailyRewardBtn.Get()) {
        dailyRewardAnimator = button->GetComponent<engine::Animator>();
    }
    Reset();
    ShowStartUI();
}

// The labels are rewritten each frame from the managers' current values, so code that changes
// coins or the best score need not tell the UI. A manager that does not exist leaves its label as
// it was.
void UIManager::Update() {
    if (const ScoreManager* scores = ScoreManager::Instance) {
        SetText(bestScore, std::to_string(scores->BestScore()));
    }
    if (const CoinManager* coins = CoinManager::Instance) {
        SetText(coinText, std::to_string(coins->Coins()));
    }
    RefreshDailyReward();
    if (IsShown(settingsUI)) {
        RefreshToggles();
    }
    RefreshBanner();
}

void UIManager::RemapReferences(const engine::CloneMap& map) {
    // The lists hold pointers to the fields, so that assigning through them changes the field
    // itself and not a copy of the handle. A new handle field has to be added to the list of its
    // type, or a clone would go on pointing at the original's objects.
    for (auto* node : {&bombsText,
                       &magnifiersText,
                       &backBtn,
                       &completeUI,
                       &selectionUi,
                       &colorScroll,
                       &gameplayUi,
                       &mainCanvas,
                       &characterSelectionUI,
                       &header,
                       &title,
                       &newBestScore,
                       &playBtn,
                       &restartBtn,
                       &menuButtons,
                       &dailyRewardBtn,
                       &rewardUI,
                       &settingsUI,
                       &soundOnBtn,
                       &soundOffBtn,
                       &musicOnBtn,
                       &musicOffBtn,
                       &watchRewardedAdBtn,
                       &leaderboardBtn,
                       &achievementBtn,
                       &shareBtn,
                       &shareUI}) {
        *node = map.Map(*node);
    }
    for (auto* label : {&score, &bestScore, &coinText, &dailyRewardBtnText, &rewardValueText, &modeText}) {
        *label = map.Map(*label);
    }
    for (auto* button : {&modeButton, &rescanBtn, &retargetBtn}) {
        *button = map.Map(*button);
    }
    shareUIController = map.Map(shareUIController);
    scoreAnimator = map.Map(scoreAnimator);
    dailyRewardAnimator = map.Map(dailyRewardAnimator);
    // Covers a clone made in the middle of a rebuild: the children it later shows again must be
    // its own.
    for (auto& child : hiddenByRebuild_) {
        child = map.Map(child);
    }
}

// --- screens ---

void UIManager::Reset() {
    SetActive(mainCanvas, true);
    for (const auto* node : {&characterSelectionUI, &header, &title, &newBestScore, &playBtn, &menuButtons,
                             &dailyRewardBtn, &settingsUI, &shareUI, &watchRewardedAdBtn}) {
        SetActive(*node, false);
    }
    // A Text handle cannot join the list of node handles above, hence the separate call through
    // the component overload.
    SetActive(score, false);
    SetActive(leaderboardBtn, true);
    SetActive(shareBtn, true);
}

// Hiding the painting screen returns early and leaves the rebuild's list and flag untouched, so
// the children are brought back only when the screen is next shown. Showing it also closes the
// completion panel, which is why ShowContinuePlaying does not come through here.
void UIManager::ShowGameplayUI(bool isShow) {
    SetActive(selectionUi, !isShow);
    SetActive(gameplayUi, isShow);
    if (!isShow) {
        return;
    }
    SetActive(completeUI, false);
    if (hasDisableGameplayUi) {
        for (const engine::Handle<engine::Node>& child : hiddenByRebuild_) {
            // The handle is resolved again because a child may have been destroyed since it was
            // hidden. Children that something else has already shown are left alone.
            if (engine::Node* node = child.Get();
                node != nullptr && !node->ActiveSelf() && node->Name() != kColorScrollName) {
                node->SetActive(true);
            }
        }
        // The palette is dropped from the list along with the rest, so later calls will not bring
        // it back; CompleteLoad turns it on through colorScroll instead.
        hiddenByRebuild_.clear();
        hasDisableGameplayUi = false;
    }
}

void UIManager::ShowStartUI() {
    ShowGameplayUI(false);
    for (const auto* node : {&settingsUI, &header, &title, &playBtn, &restartBtn, &menuButtons, &shareBtn}) {
        SetActive(*node, false);
    }
}

void UIManager::ShowGameUI() {
    ShowGameplayUI(true);
    for (const auto* node : {&header, &title, &playBtn, &menuButtons, &dailyRewardBtn, &watchRewardedAdBtn}) {
        SetActive(*node, false);
    }
    SetActive(score, false);
}

// Leaves neither screen up. ShowGameplayUI(false) hides the painting screen but turns the
// catalogue on, so selectionUi has to be switched off after that call, not before.
void UIManager::ShowGameOverUI() {
    ShowGameplayUI(false);
    SetActive(selectionUi, false);
    SetActive(title, false);
    SetActive(settingsUI, false);
}

// Sets gameplayUi directly, since ShowGameplayUI(true) would hide completeUI. It does not restore
// the children hidden by StartRebuild, so it relies on EndRebuild having run first; only backBtn
// and completeUI are turned on by name.
void UIManager::ShowContinuePlaying() {
    SetActive(gameplayUi, true);
    SetActive(backBtn, true);
    SetActive(completeUI, true);
    for (const auto* node : {&selectionUi, &title, &menuButtons, &settingsUI, &shareUI}) {
        SetActive(*node, false);
    }
}

// --- event handlers ---

void UIManager::GameManager_GameStateChanged(GameState newState, GameState /*oldState*/) {
    switch (newState) {
        case GameState::Prepare:
        case GameState::PreGameOver:
            ShowGameplayUI(false);
            break;
        case GameState::Playing:
            ShowGameUI();
            break;
        case GameState::Paused:
            break;
        case GameState::GameOver:
            // The screen stays as it is during the delay. The call is not tied to the state, so
            // nothing here cancels it if the game leaves GameOver within that second.
            Invoke("ShowGameOverUI", kGameOverDelay, [this] { ShowGameOverUI(); });
            break;
    }
}

void UIManager::CompleteLoad() {
    // A rebuild leaves the palette hidden for the finished model; a newly loaded model is
    // painted with it.
    SetActive(colorScroll, true);
    ShowGameplayUI(true);
}

// Hides the children one by one and leaves gameplayUi itself active. Only children that are active
// now are noted, so a second call before the restore does not list again those that are still
// hidden.
void UIManager::StartRebuild() {
    if (engine::Node* hud = gameplayUi.Get()) {
        for (std::size_t i = 0; i < hud->ChildCount(); ++i) {
            engine::Node* child = hud->GetChild(i);
            if (child->ActiveSelf()) {
                hiddenByRebuild_.emplace_back(child);
                child->SetActive(false);
            }
        }
    }
    hasDisableGameplayUi = true;
}

void UIManager::EndRebuild() {
    ShowGameplayUI(true);
}

void UIManager::CompleteRebuild() {
    ShowContinuePlaying();
}

void UIManager::OnScoreUpdated(int /*newScore*/) {
    if (engine::Animator* animator = scoreAnimator.Get()) {
        animator->Play("NewScore");
    }
}

// --- game control ---

void UIManager::StartGame() {
    if (GameManager* manager = GameManager::Instance) {
        manager->StartGame();
    }
}

void UIManager::EndGame() {
    if (GameManager* manager = GameManager::Instance) {
        manager->GameOver();
    }
}

void UIManager::RestartGame() {
    if (GameManager* manager = GameManager::Instance) {
        manager->RestartGame(kRestartDelay);
    }
}

// --- sharing ---

void UIManager::ShowScreenShot() {
    // Takes no picture itself: after the delay ShowShareUI shows whatever screenshot and clip
    // ScreenshotSharer holds at that moment.
    Invoke("ShowShareUI", kShareDelay, [this] { ShowShareUI(); });
}

void UIManager::ShowShareUI() {
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance;
    if (sharer == nullptr || sharer->disableSharing) {
        return;
    }
    // The panel gets its picture and clip before it is turned on, so it does not appear with the
    // previous ones.
    if (ShareUIController* panel = shareUIController.Get()) {
        panel->SetImgTex(sharer->CapturedScreenshot());
        panel->SetAnimClip(sharer->RecordedClip());
    }
    SetActive(shareUI, true);
}

void UIManager::HideShareUI() {
    SetActive(shareUI, false);
}

// Const although it can close the panel: the handle itself does not change, only the node it
// refers to. IsShown comes first because it also rules out an empty handle, which makes the arrow
// access after it valid. The hierarchy check leaves the back key to others while a parent of the
// panel is hidden.
bool UIManager::BackOnShareUI() const {
    if (!IsShown(shareUI) || !shareUI->ActiveInHierarchy()) {
        return false;
    }
    ShareUIController* panel = shareUIController.Get();
    // OnBack returning true means the panel dealt with the key itself, so it stays open. Without a
    // controller the panel is simply closed.
    if (panel == nullptr || !panel->OnBack()) {
        SetActive(shareUI, false);
    }
    return true;
}

// --- settings and sound ---

void UIManager::ShowSettingsUI() {
    SetActive(settingsUI, true);
    // Sets the toggles at once, so the panel does not open with old states; from then on Update
    // keeps them right, which is why ToggleSound and ToggleMusic do not touch the buttons.
    RefreshToggles();
}

void UIManager::HideSettingsUI() {
    SetActive(settingsUI, false);
}

void UIManager::ToggleSound() {
    if (SoundManager* sounds = SoundManager::Instance) {
        sounds->ToggleSound();
    }
}

void UIManager::ToggleMusic() {
    if (SoundManager* sounds = SoundManager::Instance) {
        sounds->ToggleMusic();
    }
}

void UIManager::ButtonClickSound() {
    if (SoundManager* sounds = SoundManager::Instance) {
        sounds->PlaySound(sounds->button);
    }
}

// Each on/off pair is driven by one flag, so exactly one button of a pair is active. With the
// sound off, soundOnBtn is hidden and soundOffBtn shown.
void UIManager::RefreshToggles() {
    const SoundManager* sounds = SoundManager::Instance;
    if (sounds == nullptr) {
        return;
    }
    const bool soundOn = !sounds->IsSoundOff();
    SetActive(soundOnBtn, soundOn);
    SetActive(soundOffBtn, !soundOn);
    const bool musicOn = !sounds->IsMusicOff();
    SetActive(musicOnBtn, musicOn);
    SetActive(musicOffBtn, !musicOn);
}

// Repeats its request every frame instead of reacting to screen changes, so no screen method has
// to think of the banner. An empty selectionUi, or one under a hidden parent, counts as not shown
// and asks for the banner.
void UIManager::RefreshBanner() {
    AdDisplayer* ads = AdDisplayer::Instance;
    if (ads == nullptr) {
        return;
    }
    const engine::Node* catalogue = selectionUi.Get();
    if (catalogue != nullptr && catalogue->ActiveInHierarchy()) {
        ads->HideBannerAdHandle();
    } else {
        ads->ShowBannerAdHandle();
    }
}

// --- template services ---

void UIManager::RefreshDailyReward() {
    // Nothing is computed while the button is out of sight, including when only a parent is
    // hidden.
    const DailyRewardController* reward = EnabledDailyReward();
    const engine::Node* button = dailyRewardBtn.Get();
    if (reward == nullptr || button == nullptr || !button->ActiveInHierarchy()) {
        return;
    }
    if (reward->CanRewardNow()) {
        SetText(dailyRewardBtnText, "GRAB YOUR REWARD!");
        SetTrigger(dailyRewardAnimator, "activate");
    } else {
        const DailyRewardController::TimeLeft left = reward->TimeUntilReward();
        // Each part is padded to two digits: 1 hour, 5 minutes and 9 seconds left give "REWARD IN
        // 01:05:09".
        SetText(dailyRewardBtnText,
                engine::Format("REWARD IN {0:00}:{1:00}:{2:00}", left.hours, left.minutes, left.seconds));
        SetTrigger(dailyRewardAnimator, "deactivate");
    }
}

void UIManager::ShowDailyRewardBtn() {
    if (EnabledDailyReward() != nullptr) {
        SetActive(dailyRewardBtn, true);
    }
}

// Checks the time again because the button is also up during the countdown. The next reward time
// is reset as part of the same call, so a second press finds CanRewardNow judged against the new
// time.
void UIManager::GrabDailyReward() {
    DailyRewardController* reward = EnabledDailyReward();
    if (reward == nullptr || !reward->CanRewardNow()) {
        return;
    }
    ShowRewardUI(reward->GetRandomReward());
    reward->ResetNextRewardTime();
}

// Pays as well as shows: each call adds the coins, so call it once per reward and not to reopen
// the panel. HideRewardUI only closes it.
void UIManager::ShowRewardUI(int reward) {
    SetText(rewardValueText, "+" + std::to_string(reward));
    SetActive(rewardUI, true);
    if (CoinManager* coins = CoinManager::Instance) {
        coins->AddCoins(reward);
    }
}

void UIManager::HideRewardUI() {
    SetActive(rewardUI, false);
}

// Unsubscribing first keeps a single subscription when an earlier request never completed; two
// would pay the reward twice. Subscribing comes before the ad is requested, so a completion raised
// during that call is still heard.
void UIManager::WatchRewardedAd() {
    SetActive(watchRewardedAdBtn, false);
    AdDisplayer::CompleteRewardedAdToEarnCoins.Unsubscribe(this, &UIManager::OnCompleteRewardedAdToEarnCoins);
    AdDisplayer::CompleteRewardedAdToEarnCoins.Subscribe(this, &UIManager::OnCompleteRewardedAdToEarnCoins);
    if (AdDisplayer* ads = AdDisplayer::Instance) {
        ads->ShowRewardedAdToEarnCoins();
    }
}

void UIManager::OnCompleteRewardedAdToEarnCoins() {
    // One request pays once: the subscription ends before the reward is given, so later
    // completions are ignored until WatchRewardedAd is called again.
    AdDisplayer::CompleteRewardedAdToEarnCoins.Unsubscribe(this, &UIManager::OnCompleteRewardedAdToEarnCoins);
    if (const AdDisplayer* ads = AdDisplayer::Instance) {
        ShowRewardUI(ads->rewardedCoins);
    }
}

// Sets the button both ways: it is also hidden when no ad is ready or the offer is switched off.
// The trigger is sent after the node is active.
void UIManager::ShowWatchForCoinsBtn() {
    const AdDisplayer* ads = AdDisplayer::Instance;
    const bool offer = ads != nullptr && ads->CanShowRewardedAd() && ads->watchAdToEarnCoins;
    SetActive(watchRewardedAdBtn, offer);
    engine::Node* button = watchRewardedAdBtn.Get();
    if (offer && button != nullptr) {
        if (auto* animator = button->GetComponent<engine::Animator>()) {
            animator->SetTrigger("activate");
        }
    }
}

void UIManager::ShowLeaderboardUI() {
    PlatformServices::ShowLeaderboardUI();
}

void UIManager::ShowAchievementsUI() {
    PlatformServices::ShowAchievementsUI();
}

void UIManager::RateApp() {
    PlatformServices::RateApp();
}

void UIManager::OpenTwitterPage() {
    PlatformServices::OpenTwitterPage();
}

void UIManager::OpenFacebookPage() {
    PlatformServices::OpenFacebookPage();
}

// Flips only these two nodes. The screens' own flags are kept, so closing the selection brings
// back the screen that was up before.
void UIManager::ShowCharacterSelectionScene() {
    SetActive(mainCanvas, false);
    SetActive(characterSelectionUI, true);
}

void UIManager::CloseCharacterSelectionScene() {
    SetActive(mainCanvas, true);
    SetActive(characterSelectionUI, false);
}

void UIManager::OnSwitchPlayModeEvent(bool isAR) {
    // The label names the other mode, the one a switch would lead to: in AR it reads "3D". Rescan
    // is offered in AR only, retarget outside it only.
    SetText(modeText, isAR ? "3D" : "AR");
    SetActive(rescanBtn, isAR);
    SetActive(retargetBtn, !isAR);
}

// --- developer capture ---

std::string UIManager::ScreenShotName() const {
    if (const engine::Node* parent = GetNode()->Parent()) {
        return parent->Name();
    }
    // Reached for a root node only; without a scene the node's own name is used, so there is
    // always a name to build the path from.
    const engine::Scene* scene = GetScene();
    return scene != nullptr ? scene->Name() : GetNode()->Name();
}

void UIManager::TakeScreenShot() {
    StartCoroutine(CR_TakeScreenShot(ScreenShotName()));
}

// The name is taken by value because the coroutine outlives the call that started it: the copy
// lives in its frame, while a reference could dangle after the first co_await.
engine::Task UIManager::CR_TakeScreenShot(std::string name) {
    // Waits until the frame has been drawn; reading earlier could catch an unfinished picture.
    co_await engine::EndOfFrame{};
    const std::string path = std::string(kScreenShotFolder) + name + ".png";
    engine::Renderer* renderer = engine::Renderer::Current();
    engine::Texture picture(engine::Screen::Width(), engine::Screen::Height(), engine::TextureFormat::RGB8);
    if (renderer == nullptr || !renderer->ReadScreenPixels(picture)) {
        engine::Log::Warning("Screen shot " + path + " not taken: the screen cannot be read");
        co_return;
    }
    // The folder may not exist yet, so it is made before the file is written, and only once there
    // is a picture to save.
    engine::FileSystem::CreateDirectories(kScreenShotFolder);
    if (!engine::SavePng(picture, path)) {
        engine::Log::Warning("Screen shot " + path + " could not be written");
        co_return;
    }
    engine::Log::Info("Take screen shot: " + name);
}

}  // namespace Kelvane
