#pragma once
// The game's own adverts, drawn by the engine over everything else (HouseAdOverlay): an
// interstitial card with a close button that appears after interstitialCloseDelay seconds, a
// rewarded showcase of rewardedSeconds with a countdown ring and a skip button, and a banner
// strip. What they show comes from the game (HouseAdContent), asked each time an advert is
// needed; each kind takes its list's entries in turn.
//
// Readiness:
//   rewarded      no full-screen advert up, something to show, and at least rewardedCoolDown
//                 seconds (game clock) since the last rewarded advert closed
//   interstitial  no full-screen advert up and something to show
// Outcomes are raised after the overlay has closed, once per shown advert, on the main
// thread (the overlay's Update or a click on it).
//
// The overlay is made in the current runtime's active scene when first needed and kept across
// scene loads; if it is gone (its scene was torn down) the next advert makes a new one.
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/AdService.h"
#include "engine/platform/HouseAdOverlay.h"

namespace engine {

// What the house adverts may show. An empty list (or no function) means nothing to show, so
// that kind of advert is not ready.
struct HouseAdContent {
    std::function<std::vector<HouseAd>()> interstitials;
    std::function<std::vector<HouseAd>()> rewarded;
    std::function<std::vector<std::string>()> banners;  // the banner's text
};

struct HouseAdSettings {
    float rewardedSeconds = 5.0f;
    float interstitialCloseDelay = 3.0f;
    // Seconds after a rewarded advert closed before the next one is ready.
    float rewardedCoolDown = 30.0f;
};

class HouseAdService final : public AdService {
public:
    explicit HouseAdService(HouseAdContent content, HouseAdSettings settings = {});
    ~HouseAdService() override;
    HouseAdService(const HouseAdService&) = delete;
    HouseAdService& operator=(const HouseAdService&) = delete;

    bool IsRewardedAdReady() const override;
    bool ShowRewardedAd() override;
    bool IsInterstitialReady() const override;
    bool ShowInterstitial() override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    bool IsBannerShown() const override;
    bool IsShowingAd() const override;
    void OnBackKey() override;

    const HouseAdSettings& Settings() const { return settings_; }
    // The overlay's root while there is one (its panels are found there by name).
    Node* OverlayNode() const;

private:
    HouseAdOverlay* Overlay();
    bool Show(HouseAdKind kind);
    void Closed(HouseAdKind kind, bool watched);

    HouseAdContent content_;
    HouseAdSettings settings_;
    Handle<HouseAdOverlay> overlay_;
    double lastRewardedClosed_ = -std::numeric_limits<double>::infinity();
    std::size_t shownInterstitials_ = 0;
    std::size_t shownRewarded_ = 0;
    std::size_t shownBanners_ = 0;
    bool banner_ = false;
};

}  // namespace engine
