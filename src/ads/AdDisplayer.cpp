#include "ads/AdDisplayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"

namespace Kelvane {

void AdDisplayer::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    if (GetNode()->Parent() == nullptr) {  // only a root is kept across loads
        engine::DontDestroyOnLoad(GetNode());
    }
}

void AdDisplayer::OnEnable() {
    GameManager::AddGameCount.Subscribe(this, &AdDisplayer::OnAddGameCount);
    GameManager::GameStateChanged.Subscribe(this, &AdDisplayer::OnGameStateChanged);
}

void AdDisplayer::OnDisable() {
    GameManager::AddGameCount.Unsubscribe(this, &AdDisplayer::OnAddGameCount);
    GameManager::GameStateChanged.Unsubscribe(this, &AdDisplayer::OnGameStateChanged);
}

void AdDisplayer::OnDestroy() {
    StopListening();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AdDisplayer::OnAddGameCount(int) {
    ++gameCount;
}

void AdDisplayer::OnGameStateChanged(GameState, GameState) {}

// --- interstitial ---

void AdDisplayer::CheckShowInterstitialAd() {
    if (!showInterstitialAd || gameCount < gamesPerInterstitial || service == nullptr ||
        !service->IsInterstitialReady()) {
        return;
    }
    StartCoroutine(CR_ShowInterstitialAd(showInterstitialDelay));
    gameCount = 0;
}

engine::Task AdDisplayer::CR_ShowInterstitialAd(float delay) {
    if (delay > 0.0f) {
        co_await engine::WaitForSeconds{delay};
    }
    if (service == nullptr || !service->ShowInterstitial()) {
        engine::Log::Info("No interstitial: the advertisement service has none ready any more");
    }
}

// --- banner ---

void AdDisplayer::ShowBannerAdHandle() {
    if (isShowingBanner || !showBannerAd) {
        return;
    }
    if (service != nullptr) {
        service->ShowBanner(bannerAdPosition == BannerAdPos::Top ? engine::BannerPosition::Top
                                                                 : engine::BannerPosition::Bottom);
    }
    isShowingBanner = true;
}

void AdDisplayer::HideBannerAdHandle() {
    if (!isShowingBanner || !showBannerAd) {
        return;
    }
    if (service != nullptr) {
        service->HideBanner();
    }
    isShowingBanner = false;
}

// --- rewarded ---

bool AdDisplayer::CanShowRewardedAd() const {
    return service != nullptr && service->IsRewardedAdReady();
}

void AdDisplayer::ShowRewardedAd(const char* purpose, Handler completed, Handler skipped) {
    if (!CanShowRewardedAd()) {
        engine::Log::Info(std::string("No rewarded ad ") + purpose + ": none is ready");
        return;
    }
    StopListening();
    service->RewardedAdCompleted.Subscribe(this, completed);
    service->RewardedAdSkipped.Subscribe(this, skipped);
    if (!service->ShowRewardedAd()) {
        StopListening();
    }
}

void AdDisplayer::StopListening() {
    if (service == nullptr) {
        return;
    }
    for (Handler handler : {&AdDisplayer::OnUnlockAdCompleted, &AdDisplayer::OnEarnCoinsAdCompleted,
                            &AdDisplayer::OnRecoverLostGameAdCompleted}) {
        service->RewardedAdCompleted.Unsubscribe(this, handler);
    }
    for (Handler handler : {&AdDisplayer::OnUnlockAdSkipped, &AdDisplayer::OnRewardedAdSkipped}) {
        service->RewardedAdSkipped.Unsubscribe(this, handler);
    }
}

void AdDisplayer::ShowRewardedAdToUnlock() {
    ShowRewardedAd("to unlock", &AdDisplayer::OnUnlockAdCompleted, &AdDisplayer::OnUnlockAdSkipped);
}

void AdDisplayer::ShowRewardedAdToEarnCoins() {
    ShowRewardedAd("to earn coins", &AdDisplayer::OnEarnCoinsAdCompleted, &AdDisplayer::OnRewardedAdSkipped);
}

void AdDisplayer::ShowRewardedAdToRecoverLostGame() {
    ShowRewardedAd("to recover a lost game", &AdDisplayer::OnRecoverLostGameAdCompleted,
                   &AdDisplayer::OnRewardedAdSkipped);
}

void AdDisplayer::OnUnlockAdCompleted() {
    StopListening();
    CompleteRewardedAdToUnlock.RaiseIfAny();
}

void AdDisplayer::OnUnlockAdSkipped() {
    StopListening();
    SkipRewardedAdToUnlock.RaiseIfAny();
}

void AdDisplayer::OnEarnCoinsAdCompleted() {
    StopListening();
    CompleteRewardedAdToEarnCoins.RaiseIfAny();
}

void AdDisplayer::OnRecoverLostGameAdCompleted() {
    StopListening();
    CompleteRewardedAdToRecoverLostGame.RaiseIfAny();
}

void AdDisplayer::OnRewardedAdSkipped() {
    StopListening();
}

}  // namespace Kelvane
