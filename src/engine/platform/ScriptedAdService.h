#pragma once
// Adverts decided by a script, for tests: each readiness question asks a function, each shown
// rewarded advert takes the next outcome of a list (watched when the list is empty), and an
// advert closes either inside its Show call or when the test calls Close. Shows are counted.
#include <deque>
#include <functional>

#include "engine/platform/AdService.h"

namespace engine {

class ScriptedAdService final : public AdService {
public:
    enum class Outcome { Watched, Skipped };

    std::function<bool()> rewardedReady = [] { return true; };
    std::function<bool()> interstitialReady = [] { return true; };
    std::deque<Outcome> outcomes;
    // The advert closes (and raises its outcome) inside its Show call.
    bool closeAtOnce = false;

    int rewardedShown = 0;
    int interstitialsShown = 0;
    int bannerShows = 0;  // ShowBanner calls
    BannerPosition bannerPosition = BannerPosition::Bottom;

    bool IsRewardedAdReady() const override { return !showing_ && rewardedReady(); }
    bool ShowRewardedAd() override;
    bool IsInterstitialReady() const override { return !showing_ && interstitialReady(); }
    bool ShowInterstitial() override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override { banner_ = false; }
    bool IsBannerShown() const override { return banner_; }
    bool IsShowingAd() const override { return showing_; }
    void OnBackKey() override { Close(); }

    // Closes the advert that is up and raises its outcome; false when none is up.
    bool Close();

private:
    bool Show(bool rewarded);

    bool showing_ = false;
    bool rewarded_ = false;
    bool banner_ = false;
};

}  // namespace engine
