#pragma once
// A platform without advertisements: nothing is ever ready, nothing is ever shown, and every
// question still has its answer. The banner is never up.
#include "engine/platform/AdService.h"

namespace engine {

class NoAdService final : public AdService {
public:
    bool IsRewardedAdReady() const override { return false; }
    bool ShowRewardedAd() override { return false; }
    bool IsInterstitialReady() const override { return false; }
    bool ShowInterstitial() override { return false; }
    void ShowBanner(BannerPosition) override {}
    void HideBanner() override {}
    bool IsBannerShown() const override { return false; }
    bool IsShowingAd() const override { return false; }
};

}  // namespace engine
