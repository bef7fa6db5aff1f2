/*
 * Lets a rewarded ad through only when a provider has one ready, and turns its watched-or-skipped
 * result into static events, so listeners need no pointer to the component. The three purposes
 * share one private path and differ only in the callback they hand to it. The banner half draws
 * nothing: it flips a flag and logs each change.
 */
#include "ads/AdDisplayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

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

void AdDisplayer::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the pointer to the instance that stays.
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool AdDisplayer::CanShowRewardedAd() const {
    return rewardedAds != nullptr && rewardedAds->IsReady();
}

void AdDisplayer::ShowRewardedAd(const char* purpose, std::function<void(bool watched)> finished) {
    if (!CanShowRewardedAd()) {
        engine::Log::Info(
            std::string("No rewarded ad ") + purpose +
            (rewardedAds ? ": none is ready" : ": there is no advertisement provider on this platform"));
        // The callback is dropped without being called, so the caller gets no event here, not even
        // the skip one.
        return;
    }
    rewardedAds->Show(std::move(finished));
}

void AdDisplayer::ShowRewardedAdToUnlock() {
    ShowRewardedAd("to unlock a model", [](bool watched) {
        (watched ? CompleteRewardedAdToUnlock : SkipRewardedAdToUnlock).RaiseIfAny();
    });
}

void AdDisplayer::ShowRewardedAdToEarnCoins() {
    ShowRewardedAd("to earn coins", [](bool watched) {
        if (watched) {
            CompleteRewardedAdToEarnCoins.RaiseIfAny();
        }
    });
}

void AdDisplayer::ShowRewardedAdToRecoverLostGame() {
    ShowRewardedAd("to recover a lost game", [](bool watched) {
        if (watched) {
            CompleteRewardedAdToRecoverLostGame.RaiseIfAny();
        }
    });
}

void AdDisplayer::ShowBannerAdHandle() {
    // The screen flow calls this every frame; the flag makes one request log once.
    if (isShowingBanner || !showBannerAd) {
        return;
    }
    isShowingBanner = true;
    engine::Log::Info(std::string("Banner requested at the ") +
                      (bannerAdPosition == BannerAdPos::Top ? "top" : "bottom") +
                      " (no advertisement provider on this platform: nothing is drawn)");
}

void AdDisplayer::HideBannerAdHandle() {
    if (!isShowingBanner || !showBannerAd) {
        return;
    }
    isShowingBanner = false;
    engine::Log::Info("Banner request ended");
}

}  // namespace Kelvane
