#pragma once
// The game's advertisement rules on top of the platform's advertisement service (`service`;
// the game configuration chooses the house adverts, none, or a phone's SDK plugs in there).
//
// Interstitial between models:
//   AddGameCount             gameCount + 1 (the event's argument is not used)
//   CheckShowInterstitialAd  (the painting controller, each time a model comes up while the
//                            game already plays) showInterstitialAd set, gameCount >=
//                            gamesPerInterstitial and an interstitial ready: gameCount = 0 at
//                            once, and showInterstitialDelay seconds later the interstitial
//                            shows; not ready: the count stays and the next model tries again
// Banner (the screen flow calls these every frame):
//   ShowBannerAdHandle       banner not up and showBannerAd set: shown at bannerAdPosition
//   HideBannerAdHandle       banner up and showBannerAd set: hidden
// Rewarded adverts: without a ready one every ShowRewardedAdTo... shows nothing, grants
// nothing and raises none of the four events. Otherwise the request's handlers are subscribed
// to the service's notifications first, then the advert is shown; the outcome removes every
// subscription of the request and then raises, if it has subscribers:
//   to unlock          watched: CompleteRewardedAdToUnlock; skipped: SkipRewardedAdToUnlock
//   to earn coins      watched: CompleteRewardedAdToEarnCoins; skipped: nothing
//   to recover a game  watched: CompleteRewardedAdToRecoverLostGame; skipped: nothing
//
// One global instance kept across scene loads; a later one destroys its own node at once.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/platform/AdService.h"
#include "game/GameState.h"

namespace Kelvane {

enum class BannerAdPos { Top = 0, Bottom = 1 };

class AdDisplayer final : public engine::ComponentT<AdDisplayer> {
public:
    static inline AdDisplayer* Instance = nullptr;
    // Models opened since the last interstitial was decided; lives for the run.
    static inline int gameCount = 0;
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
    // The platform's advertisement service; none: no advert is ever ready.
    std::shared_ptr<engine::AdService> service;

    // The service's answer to whether a rewarded advert is ready.
    bool CanShowRewardedAd() const;
    void ShowRewardedAdToUnlock();
    void ShowRewardedAdToEarnCoins();
    void ShowRewardedAdToRecoverLostGame();

    void CheckShowInterstitialAd();
    void ShowBannerAdHandle();
    void HideBannerAdHandle();

    void OnAddGameCount(int count);
    // Does nothing; subscribed as the other rules are.
    void OnGameStateChanged(GameState newState, GameState oldState);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using Handler = void (AdDisplayer::*)();
    // Subscribes the request's handlers, then shows the advert; a service that does not show
    // it gets the subscriptions back at once.
    void ShowRewardedAd(const char* purpose, Handler completed, Handler skipped);
    void StopListening();
    void OnUnlockAdCompleted();
    void OnUnlockAdSkipped();
    void OnEarnCoinsAdCompleted();
    void OnRecoverLostGameAdCompleted();
    void OnRewardedAdSkipped();
    engine::Task CR_ShowInterstitialAd(float delay);
};

}  // namespace Kelvane
