#pragma once
// The game's advertisement rules, as far as this platform has advertisements: the desktop
// build has no advertisement provider, so no rewarded ad is ever ready (unless a provider is
// plugged into rewardedAds) and the banner is only a request the game keeps track of.
//
// Banner (the screen flow calls these every frame):
//   ShowBannerAdHandle   banner not up and showBannerAd set: the banner is requested at
//                        bannerAdPosition, isShowingBanner true
//   HideBannerAdHandle   banner up and showBannerAd set: the request ends, isShowingBanner false
// Rewarded ads: without a ready ad every ShowRewardedAdTo... shows nothing, grants nothing and
// raises none of the four events. A shown ad raises, when it ends: watched, the Complete...
// event of its purpose; skipped, SkipRewardedAdToUnlock for an unlock ad and nothing else.
//
// One global instance kept across scene loads; a later one destroys its own node at once.
#include <functional>
#include <memory>

#include "ads/RewardedAdProvider.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kelvane {

enum class BannerAdPos { Top = 0, Bottom = 1 };

class AdDisplayer final : public engine::ComponentT<AdDisplayer> {
public:
    static inline AdDisplayer* Instance = nullptr;
    static inline engine::Event<> CompleteRewardedAdToUnlock;
    static inline engine::Event<> SkipRewardedAdToUnlock;
    static inline engine::Event<> CompleteRewardedAdToEarnCoins;
    static inline engine::Event<> CompleteRewardedAdToRecoverLostGame;

    bool showBannerAd = false;
    BannerAdPos bannerAdPosition = BannerAdPos::Bottom;
    bool showInterstitialAd = true;
    int gamesPerInterstitial = 3;
    float showInterstitialDelay = 2;
    bool watchAdToEarnCoins = false;
    int rewardedCoins = 50;
    bool isShowingBanner = false;
    // The platform's rewarded ads; null on the desktop.
    std::shared_ptr<RewardedAdProvider> rewardedAds;

    // Whether a rewarded ad is ready: never, without a provider.
    bool CanShowRewardedAd() const;
    void ShowRewardedAdToUnlock();
    void ShowRewardedAdToEarnCoins();
    void ShowRewardedAdToRecoverLostGame();

    void ShowBannerAdHandle();
    void HideBannerAdHandle();

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowRewardedAd(const char* purpose, std::function<void(bool watched)> finished);
};

}  // namespace Kelvane
