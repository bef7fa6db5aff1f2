/*
 * Drives a house advert service through its public calls and a simulated clock, then checks what
 * it shows and which events it raises. The fixture feeds the service through callbacks that read
 * the fixture's own lists, so a test can change the supply after construction. Event handlers add
 * to three counters, which the tests compare before and after an advert closes. Time advances by
 * running whole frames, so delays are tested without real waiting.
 */
#include "engine/platform/HouseAdService.h"

#include <gtest/gtest.h>

#include "../ui/UiFixture.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// House adverts over a window with the game's own canvas, at 30 frames a second (the
// fixture's clock), with two adverts of each kind.
struct HouseAds : test::UiFixture {
    std::vector<HouseAd> ads{{nullptr, "Cupcake", "STARTER PACK"}, {nullptr, "Duck", "ANIMALS PACK"}};
    std::vector<std::string> banners{"STARTER PACK", "ANIMALS PACK"};
    // The callbacks capture this and read ads and banners when called, so those lists are declared
    // before the service and outlive it. The settings give a rewarded advert 5 s, an
    // interstitial's close button a 3 s delay and rewarded adverts a 30 s pause after closing.
    HouseAdService service{{[this] { return ads; }, [this] { return ads; }, [this] { return banners; }},
                           HouseAdSettings{5.0f, 3.0f, 30.0f}};
    int completed = 0;
    int skipped = 0;
    int closed = 0;

    HouseAds() {
        service.RewardedAdCompleted.Subscribe([this] { ++completed; });
        service.RewardedAdSkipped.Subscribe([this] { ++skipped; });
        service.InterstitialClosed.Subscribe([this] { ++closed; });
    }
    Node& Part(const std::string& path) const {
        Node* node = service.OverlayNode()->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 2.1 s gives 63.5, cut to 63 frames.
    // Without it a product just under 63 would lose a frame.
    void Seconds(double seconds) { runtime.Run(static_cast<std::int64_t>(seconds * 30.0 + 0.5)); }
    std::string Title(const std::string& panel) const {
        return Part(panel + "/Card/Title").GetComponent<Text>()->text;
    }
};

}  // namespace

TEST_F(HouseAds, ARewardedAdvertRaisesOneOutcomeWhenItClosesThenCoolsDown) {
    enum class End { Watched, SkipButton, BackKey };
    // The three endings share one service, so each pass has to wait out the cooldown before the
    // next can start.
    for (const End end : {End::Watched, End::SkipButton, End::BackKey}) {
        completed = skipped = 0;
        ASSERT_TRUE(service.IsRewardedAdReady());
        ASSERT_TRUE(service.ShowRewardedAd());
        EXPECT_TRUE(service.IsShowingAd());
        EXPECT_FALSE(service.IsRewardedAdReady() || service.IsInterstitialReady()) << "one advert at a time";
        EXPECT_FALSE(service.ShowRewardedAd());
        EXPECT_TRUE(Part("Rewarded").ActiveSelf());
        EXPECT_TRUE(EventSystem::IsPointerOverUI({270.0f, 480.0f})) << "the game below takes no touch";
        // 63 of the 150 frames have passed, so 2.9 s remain and the ring reads 3.
        Seconds(2.1);
        EXPECT_EQ(Part("Rewarded/Ring/Seconds").GetComponent<Text>()->text, "3");
        EXPECT_EQ(completed + skipped, 0) << "no outcome while it is up";
        if (end == End::SkipButton) {
            Part("Rewarded/Skip").GetComponent<Button>()->Click();
        } else if (end == End::BackKey) {
            service.OnBackKey();
        } else {
            // 2.1 s + 2.8 s = 4.9 s, just short of the end; the next 0.2 s crosses it.
            Seconds(2.8);
            EXPECT_TRUE(service.IsShowingAd()) << "not before its 5 s";
            Seconds(0.2);
        }
        EXPECT_FALSE(service.IsShowingAd());
        EXPECT_FALSE(Part("Rewarded").ActiveSelf());
        EXPECT_EQ(completed, end == End::Watched ? 1 : 0);
        EXPECT_EQ(skipped, end == End::Watched ? 0 : 1);
        Seconds(1.0);
        EXPECT_EQ(completed + skipped, 1) << "raised once";
        EXPECT_FALSE(service.IsRewardedAdReady()) << "cooling down";
        EXPECT_TRUE(service.IsInterstitialReady());
        // With the second already waited this makes 30.1 s since closing.
        Seconds(29.1);
        EXPECT_TRUE(service.IsRewardedAdReady()) << "30 s after it closed";
    }
}

TEST_F(HouseAds, AnInterstitialClosesOnlyOnceItsCloseButtonShowsAndTakesTheAdvertsInTurn) {
    ASSERT_TRUE(service.ShowInterstitial());
    EXPECT_EQ(Title("Interstitial"), "Cupcake");
    EXPECT_EQ(Part("Interstitial/Card/Subtitle").GetComponent<Text>()->text, "STARTER PACK");
    // 87 frames is 2.9 s, so the 3 s delay still runs; 0.2 s more brings it to 3.1 s.
    Seconds(2.9);
    EXPECT_FALSE(Part("Interstitial/Close").ActiveSelf());
    service.OnBackKey();
    EXPECT_TRUE(service.IsShowingAd()) << "the back key waits for the close button too";
    Seconds(0.2);
    EXPECT_TRUE(Part("Interstitial/Close").ActiveSelf());
    EXPECT_EQ(closed, 0);
    Part("Interstitial/Close").GetComponent<Button>()->Click();
    EXPECT_FALSE(service.IsShowingAd());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(completed + skipped, 0);

    // Shown straight after the first closed, so interstitials have no cooldown here.
    ASSERT_TRUE(service.ShowInterstitial());
    EXPECT_EQ(Title("Interstitial"), "Duck");
}

TEST_F(HouseAds, NothingToShowIsNotReadyAndShowsNothing) {
    // The service already exists, so this works because it asks its callbacks again.
    ads.clear();
    banners.clear();
    EXPECT_FALSE(service.IsRewardedAdReady());
    EXPECT_FALSE(service.IsInterstitialReady());
    EXPECT_FALSE(service.ShowRewardedAd());
    EXPECT_FALSE(service.ShowInterstitial());
    service.ShowBanner(BannerPosition::Top);
    EXPECT_FALSE(service.IsBannerShown());
    EXPECT_FALSE(service.IsShowingAd());
    runtime.Step();
    EXPECT_EQ(completed + skipped + closed, 0);
}

TEST_F(HouseAds, TheBannerIsAStripAtTheEdgeNamingAPackAndSurvivesASceneReload) {
    service.ShowBanner(BannerPosition::Top);
    ASSERT_TRUE(service.IsBannerShown());
    Node& banner = Part("Banner");
    EXPECT_TRUE(banner.ActiveSelf());
    EXPECT_EQ(banner.GetComponent<RectTransform>()->anchorMin.y, 1.0f);
    EXPECT_EQ(banner.Find("Text")->GetComponent<Text>()->text, "STARTER PACK");
    EXPECT_FALSE(service.IsShowingAd()) << "a banner is no full-screen advert";
    service.HideBanner();
    EXPECT_FALSE(banner.ActiveSelf());
    // The same node is reused, so the reference taken above stays valid, while the text moves on
    // to the next pack.
    service.ShowBanner(BannerPosition::Bottom);
    EXPECT_EQ(banner.GetComponent<RectTransform>()->anchorMin.y, 0.0f);
    EXPECT_EQ(banner.Find("Text")->GetComponent<Text>()->text, "ANIMALS PACK");

    const Node* overlay = service.OverlayNode();
    // The new scene is empty, so an unchanged overlay pointer means the node outlived the load.
    runtime.RegisterScene("again", [](Scene&) {});
    runtime.LoadScene("again");
    runtime.Step();
    EXPECT_EQ(service.OverlayNode(), overlay) << "kept across scene loads";
    EXPECT_TRUE(service.IsBannerShown());
}

}  // namespace engine
