#pragma once
// What a platform offers the game for advertisements: a rewarded advert (watched to the end
// or skipped), an interstitial between screens and a banner at the top or the bottom of the
// screen. A phone build plugs an advertising SDK in behind this interface; the engine ships
// the game's own house adverts (HouseAdService), an implementation without adverts
// (NoAdService) and a scripted one for tests (ScriptedAdService).
//
// The contract every implementation keeps:
//   - readiness is a plain question, answered at once; nothing is ready while a full-screen
//     advert is up
//   - a Show... call that is not ready shows nothing, raises nothing and returns false
//   - a shown rewarded advert raises exactly one of RewardedAdCompleted (watched to the end)
//     and RewardedAdSkipped, once, on the main thread, after the advert has closed; a shown
//     interstitial raises InterstitialClosed in the same way
//   - the banner stays up until HideBanner, and is no full-screen advert
#include "engine/core/Event.h"

namespace engine {

enum class BannerPosition { Top = 0, Bottom = 1 };

class AdService {
public:
    virtual ~AdService() = default;

    // A rewarded advert was watched to the end / was closed before its end.
    Event<> RewardedAdCompleted;
    Event<> RewardedAdSkipped;
    // An interstitial was closed.
    Event<> InterstitialClosed;

    virtual bool IsRewardedAdReady() const = 0;
    // True when the advert is shown; its outcome follows as one of the two events.
    virtual bool ShowRewardedAd() = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual bool ShowInterstitial() = 0;

    virtual void ShowBanner(BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerShown() const = 0;

    // A full-screen advert (rewarded or interstitial) is up; it has the device's back key
    // then, and the game below takes no input.
    virtual bool IsShowingAd() const = 0;
    // The back key while a full-screen advert is up: the advert decides what it does
    // (an SDK's advert usually closes once its close control shows).
    virtual void OnBackKey() {}
};

}  // namespace engine
