/*
 * Plays an advert's life without showing anything: Show counts it and marks it as up, and Close
 * takes it down and raises its one outcome event.
 */
#include "engine/platform/ScriptedAdService.h"

namespace engine {

bool ScriptedAdService::ShowRewardedAd() {
    return IsRewardedAdReady() && Show(true);
}

bool ScriptedAdService::ShowInterstitial() {
    return IsInterstitialReady() && Show(false);
}

bool ScriptedAdService::Show(bool rewarded) {
    ++(rewarded ? rewardedShown : interstitialsShown);
    showing_ = true;
    rewarded_ = rewarded;
    if (closeAtOnce) {
        // The outcome is raised before the Show call returns true, so listeners must be attached
        // beforehand.
        Close();
    }
    return true;
}

bool ScriptedAdService::Close() {
    if (!showing_) {
        return false;
    }
    // Cleared before the events, so a handler finds no advert up and may show the next one.
    showing_ = false;
    if (!rewarded_) {
        InterstitialClosed.Raise();
        return true;
    }
    const Outcome outcome = outcomes.empty() ? Outcome::Watched : outcomes.front();
    if (!outcomes.empty()) {
        outcomes.pop_front();
    }
    (outcome == Outcome::Watched ? RewardedAdCompleted : RewardedAdSkipped).Raise();
    return true;
}

void ScriptedAdService::ShowBanner(BannerPosition position) {
    ++bannerShows;
    bannerPosition = position;
    banner_ = true;
}

}  // namespace engine
