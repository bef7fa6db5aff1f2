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
    engine::DontDestroyOnLoad(GetNode());
}

void AdDisplayer::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool AdDisplayer::CanShowRewardedAd() const {
    return false;
}

void AdDisplayer::ShowRewardedAd(const char* purpose) {
    if (!CanShowRewardedAd()) {
        engine::Log::Info(std::string("No rewarded ad ") + purpose +
                          ": there is no advertisement provider on this platform");
    }
}

void AdDisplayer::ShowRewardedAdToUnlock() {
    ShowRewardedAd("to unlock a model");
}

void AdDisplayer::ShowRewardedAdToEarnCoins() {
    ShowRewardedAd("to earn coins");
}

void AdDisplayer::ShowRewardedAdToRecoverLostGame() {
    ShowRewardedAd("to recover a lost game");
}

void AdDisplayer::ShowBannerAdHandle() {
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
