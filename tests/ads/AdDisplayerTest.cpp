/*
 * Plays the catalogue scene against a scripted advert service and checks when interstitials, the
 * banner and rewarded adverts come up, and who hears of their outcome. Start comes first in a
 * test: it clears the static game count, builds the scene with the given rules and then hands its
 * displayer the scripted service. From there the tests open and leave models, step the clock, and
 * read the service's counters. Rewarded outcomes travel from the service through the displayer to
 * static events, which RewardEvents counts for as long as it lives.
 */
#include "ads/AdDisplayer.h"

#include <gtest/gtest.h>

#include "ads/PopUpController.h"
#include "catalogue/CatalogueScene.h"
#include "engine/platform/ScriptedAdService.h"
#include "game/BackKey.h"

using namespace Kelvane;

namespace {

using Outcome = engine::ScriptedAdService::Outcome;

// The game scene with one pack of five free models, its advertisement service replaced by a
// scripted one; 0.1 s a frame.
struct Adverts : CatalogueScene {
    // Shared with the displayer, so a test can script outcomes and read counters on the same
    // object the displayer calls.
    std::shared_ptr<engine::ScriptedAdService> service = std::make_shared<engine::ScriptedAdService>();

    void Start(const std::string& rules = "") {
        // The count is static and outlives a scene; left over from an earlier test, it would bring
        // the interstitial too soon.
        AdDisplayer::gameCount = 0;
        // The rules must be a whole JSON object. They are spliced in as one member with its
        // trailing comma, and empty rules add no member, which leaves the defaults.
        extraConfig = rules.empty() ? "" : R"("adDisplayer": )" + rules + ",";
        Build({5});
        // Comes after Build, as the displayer of the scene just built is the one that must get it.
        AdDisplayer::Instance->service = service;
    }
    // Opens model `index` from its cell, as the player does, and leaves it again.
    void Visit(int index) {
        Open(CatalogueCell(-1, index));
        Leave();
    }
};

// Counts each of the four rewarded-advert events.
struct RewardEvents {
    int unlocked = 0;
    int skipped = 0;
    int coins = 0;
    int recovered = 0;
    // Declared after the counters, and in the order the destructor relies on. The lambdas hold
    // this object's address, so it must stay where it was made.
    std::vector<int> tokens{
        AdDisplayer::CompleteRewardedAdToUnlock.Subscribe([this] { ++unlocked; }),
        AdDisplayer::SkipRewardedAdToUnlock.Subscribe([this] { ++skipped; }),
        AdDisplayer::CompleteRewardedAdToEarnCoins.Subscribe([this] { ++coins; }),
        AdDisplayer::CompleteRewardedAdToRecoverLostGame.Subscribe([this] { ++recovered; })};
    // The events are static and outlive this object; a subscription left behind would count into a
    // dead one.
    ~RewardEvents() {
        AdDisplayer::CompleteRewardedAdToUnlock.Unsubscribe(tokens[0]);
        AdDisplayer::SkipRewardedAdToUnlock.Unsubscribe(tokens[1]);
        AdDisplayer::CompleteRewardedAdToEarnCoins.Unsubscribe(tokens[2]);
        AdDisplayer::CompleteRewardedAdToRecoverLostGame.Unsubscribe(tokens[3]);
    }
    // Same order as the counts of a rewarded case, so the two compare directly.
    std::vector<int> Counts() const { return {unlocked, skipped, coins, recovered}; }
};

}  // namespace

// One run: the rules, whether an interstitial is ready, and what must be shown and left in the
// count after that many models.
struct InterstitialCase {
    std::string rules;
    bool ready;
    int models;  // opened one after another
    int shown;
    int countAfter;
};

struct Interstitials : Adverts, ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(Interstitials, FollowEveryGamesPerInterstitialModelsOpened) {
    const InterstitialCase& c = GetParam();
    Start(c.rules);
    service->interstitialReady = [&c] { return c.ready; };
    // Ends the interstitial as it is shown, so none is still up when the next model is opened.
    service->closeAtOnce = true;
    for (int m = 0; m < c.models; ++m) {
        Visit(m);
        // 25 frames make 2.5 s. The model has already been left by then, so the delay must run on
        // without it.
        runtime->Run(25);  // past the 2 s delay
    }
    EXPECT_EQ(service->interstitialsShown, c.shown);
    EXPECT_EQ(AdDisplayer::gameCount, c.countAfter);
}

// With two models per interstitial, five models count 1, 2 (shown, back to 0), 1, 2 (shown, back
// to 0), 1: two shown and one left over. When interstitials are off or not ready the count is
// never reset, so it equals the models opened.
INSTANTIATE_TEST_SUITE_P(Rules, Interstitials,
                         ::testing::Values(InterstitialCase{"", true, 3, 1, 0},  // the third since the start
                                           InterstitialCase{"", true, 2, 0, 2},
                                           InterstitialCase{R"({"gamesPerInterstitial": 2})", true, 5, 2, 1},
                                           InterstitialCase{R"({"showInterstitialAd": false})", true, 5, 0,
                                                            5},
                                           InterstitialCase{"", false, 4, 0, 4}));  // none ready: counting on

TEST_F(Adverts, TheInterstitialComesUpTwoSecondsAfterTheThirdModelAndNotBefore) {
    Start();
    Visit(0);
    Visit(1);
    Open(CatalogueCell(-1, 2));
    EXPECT_EQ(AdDisplayer::gameCount, 0) << "decided as the model came up";
    // 19 frames reach 1.9 s and two more reach 2.1 s, one check on either side of the 2 s delay.
    runtime->Run(19);
    EXPECT_EQ(service->interstitialsShown, 0);
    runtime->Run(2);
    EXPECT_EQ(service->interstitialsShown, 1);
    EXPECT_TRUE(service->IsShowingAd());
    Leave();
    Open(CatalogueCell(-1, 2));  // the same model continued: no new model, no interstitial
    runtime->Run(25);
    EXPECT_EQ(service->interstitialsShown, 1);
}

struct Banner : Adverts, ::testing::WithParamInterface<bool> {};

TEST_P(Banner, IsUpOnlyOffTheCatalogueAndOnlyWhenUsed) {
    const bool used = GetParam();
    // Without rules the banner stays off, so the unused case also checks the default.
    Start(used ? R"({"showBannerAd": true, "bannerAdPosition": "Top"})" : "");
    runtime->Step();
    EXPECT_FALSE(service->IsBannerShown()) << "hidden on the catalogue";
    Open(CatalogueCell(-1, 0));
    runtime->Step();
    EXPECT_EQ(service->IsBannerShown(), used);
    // Counts requests rather than visibility: a repeated request would show here though the banner
    // looked the same.
    EXPECT_EQ(service->bannerShows, used ? 1 : 0) << "asked for once";
    EXPECT_EQ(service->bannerPosition, used ? engine::BannerPosition::Top : engine::BannerPosition::Bottom);
    Leave();
    runtime->Step();
    EXPECT_FALSE(service->IsBannerShown());
}

INSTANTIATE_TEST_SUITE_P(UsedOrNot, Banner, ::testing::Bool());

TEST_F(Adverts, EachRewardedRequestRaisesItsOwnEventAndASkippedOneGrantsNothing) {
    Start();
    AdDisplayer& ads = *AdDisplayer::Instance;
    // A member pointer lets one loop run the three kinds of request through the same checks.
    struct Case {
        void (AdDisplayer::*request)();
        Outcome outcome;
        std::vector<int> counts;  // unlocked, skipped, coins, recovered
    };
    // Skipping raises an event for the unlock request alone; for coins and recovery a skipped
    // advert leaves the four counts at zero.
    const Case cases[] = {
        {&AdDisplayer::ShowRewardedAdToUnlock, Outcome::Watched, {1, 0, 0, 0}},
        {&AdDisplayer::ShowRewardedAdToUnlock, Outcome::Skipped, {0, 1, 0, 0}},
        {&AdDisplayer::ShowRewardedAdToEarnCoins, Outcome::Watched, {0, 0, 1, 0}},
        {&AdDisplayer::ShowRewardedAdToEarnCoins, Outcome::Skipped, {0, 0, 0, 0}},
        {&AdDisplayer::ShowRewardedAdToRecoverLostGame, Outcome::Watched, {0, 0, 0, 1}},
        {&AdDisplayer::ShowRewardedAdToRecoverLostGame, Outcome::Skipped, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the counts start at zero and the last case's subscriptions
        // are gone.
        RewardEvents events;
        service->outcomes = {c.outcome};
        (ads.*c.request)();
        EXPECT_EQ(events.Counts(), (std::vector<int>{0, 0, 0, 0})) << "nothing before the advert closes";
        ASSERT_TRUE(service->Close());
        EXPECT_EQ(events.Counts(), c.counts);
        // A subscription that outlived its request would be answered by the next advert and grant
        // the reward a second time.
        EXPECT_FALSE(service->RewardedAdCompleted.HasSubscribers() ||
                     service->RewardedAdSkipped.HasSubscribers())
            << "the request's subscriptions end with it";
        // A later advert of another kind grants nothing for this request.
        ads.ShowRewardedAdToUnlock();
        service->Close();
        // Unlocked and skipped are left out, since this second advert is itself an unlock request
        // and may move them.
        EXPECT_EQ(events.coins, c.counts[2]);
        EXPECT_EQ(events.recovered, c.counts[3]);
    }

    RewardEvents none;
    service->rewardedReady = [] { return false; };
    EXPECT_FALSE(ads.CanShowRewardedAd());
    ads.ShowRewardedAdToUnlock();
    ads.ShowRewardedAdToEarnCoins();
    // Six cases with two adverts each make 12, so the two requests just made added none.
    EXPECT_EQ(service->rewardedShown, 12) << "nothing shown without a ready advert";
    EXPECT_FALSE(service->Close());
    EXPECT_EQ(none.Counts(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Adverts, TheBackKeyGoesToAnAdvertThatIsUpAndNotToThePopupBelowIt) {
    Start();
    PopUpController& popup = *PopUpController::Instance;
    popup.ShowPopUpUnlock(true, "m0_1", nullptr, PopupType::Unlock);
    // Asks for the rewarded advert, which stays up over the popup until something closes it.
    popup.Unlock();
    ASSERT_TRUE(service->IsShowingAd());
    // The first press ends the advert, and its outcome closes the popup in turn. That is why the
    // second press finds nothing left to close and quits.
    EXPECT_EQ(BackKey::Press(), BackKey::Outcome::Advert);
    EXPECT_FALSE(service->IsShowingAd()) << "the scripted advert closes on the back key";
    EXPECT_FALSE(popup.container->ActiveSelf()) << "its outcome closed the popup";
    EXPECT_EQ(BackKey::Press(), BackKey::Outcome::Quit) << "nothing else is open on the catalogue";
}
