/*
 * Checks the popup that offers a locked model or a refill in return for a watched advert. Showing
 * it only sets the target; Unlock subscribes it to the displayer's two unlock events and asks for
 * the advert, and an outcome or closing the popup ends that wait. The first tests raise the
 * outcome events by hand, while the later ones put a scripted service behind the displayer to
 * control when an advert ends. Results are read from the cells, the stored preferences and a
 * counting unlock action.
 */
#include "ads/PopUpController.h"

#include <gtest/gtest.h>

#include "ads/AdDisplayer.h"
#include "ads/UnlockAction.h"
#include "catalogue/CatalogueScene.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelPackCallBack.h"
#include "engine/core/Preferences.h"
#include "engine/platform/ScriptedAdService.h"

using namespace Kelvane;

namespace {

// Counts its calls, so a reward granted twice can be told from one granted once. The popup is
// handed only the node and has to find this action on it.
struct Refill final : engine::ComponentT<Refill>, UnlockAction {
    int count = 0;
    bool Unlock() override {
        ++count;
        return true;
    }
};

// Needs both the flag and the visible lock image, so a cell where just one of them says locked
// does not pass.
bool Locked(const ModelCallBack& cell) {
    return !cell.hasUnlock && cell.lockImg->GetNode()->ActiveSelf();
}

// Exactly one subscription to each event; a popup that subscribed twice would fail here, as its
// target could be rewarded twice.
bool Waiting(PopUpController& popup) {
    return AdDisplayer::CompleteRewardedAdToUnlock.CountOf(
               &popup, &PopUpController::OnCompleteRewardedToUnlock) == 1 &&
           AdDisplayer::SkipRewardedAdToUnlock.CountOf(&popup, &PopUpController::OnSkipRewardedToUnlock) == 1;
}

// Not the opposite of Waiting: a single leftover subscription makes this true and Waiting false.
// Tests use it to show that nothing remains.
bool Listening(PopUpController& popup) {
    return AdDisplayer::CompleteRewardedAdToUnlock.CountOf(&popup,
                                                           &PopUpController::OnCompleteRewardedToUnlock) +
               AdDisplayer::SkipRewardedAdToUnlock.CountOf(&popup, &PopUpController::OnSkipRewardedToUnlock) >
           0;
}

// A scene whose model 2 of the one pack is locked, with the pack's list shown once so both
// lists hold a cell of it.
struct UnlockPopup : CatalogueScene, ::testing::WithParamInterface<bool> {
    void SetUp() override {
        CatalogueScene::SetUp();
        Build({3}, 1, [](int, int model) { return model != 2; });
        engine::ScrollList& tabs =
            *CharacterSelectManager::Instance->packCroll->GetComponent<engine::ScrollList>();
        // Goes to the pack's tab and back, with a frame after each click, so a test starts on the
        // first list while the pack's list already has its cells.
        tabs.CellAt(1)->GetComponent<ModelPackCallBack>()->btnComponent->Click();
        runtime->Step();
        tabs.CellAt(0)->GetComponent<ModelPackCallBack>()->btnComponent->Click();
        runtime->Step();
    }
};

}  // namespace

TEST_P(UnlockPopup, AWatchedAdUnlocksTheModelInEveryListAndASkippedOneLeavesItLocked) {
    const bool watched = GetParam();
    ModelCallBack* cell = CatalogueCell(-1, 2);
    ASSERT_TRUE(Locked(*cell));
    ASSERT_TRUE(Locked(*CatalogueCell(0, 2)));
    // Clicking a locked cell brings up the popup instead of opening the model.
    cell->btnComponent->Click();
    PopUpController& popup = *PopUpController::Instance;
    ASSERT_TRUE(popup.container->ActiveSelf());
    // Being shown is not enough to listen; otherwise an outcome meant for someone else could
    // unlock this model.
    EXPECT_FALSE(Listening(popup));
    // The watch-ad button is not interactable on the desktop; it asks for the ad this way.
    popup.Unlock();
    EXPECT_TRUE(Waiting(popup));
    EXPECT_TRUE(popup.container->ActiveSelf()) << "up while the ad plays";
    (watched ? AdDisplayer::CompleteRewardedAdToUnlock : AdDisplayer::SkipRewardedAdToUnlock).Raise();

    EXPECT_FALSE(popup.container->ActiveSelf());
    EXPECT_FALSE(Listening(popup));
    EXPECT_EQ(Locked(*cell), !watched);
    EXPECT_EQ(Locked(*CatalogueCell(0, 2)), !watched) << "the pack list's cell too";
    // The default of 0 covers a key that was never written, which is what the skipped case
    // expects.
    EXPECT_EQ(engine::Preferences::GetInt("m0_2", 0), watched ? 1 : 0);
    EXPECT_EQ(GameManager::GameCount(), 0) << "unlocking opens nothing";
    runtime->Step();
    engine::Preferences::Reload();  // what a restart reads
    EXPECT_EQ(engine::Preferences::GetInt("m0_2", 0), watched ? 1 : 0) << "kept after a restart";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, UnlockPopup, ::testing::Values(true, false));

TEST_F(CatalogueScene, ARefillPopupRunsTheTargetsUnlockActionOnceTheAdIsWatched) {
    Build({1});
    PopUpController& popup = *PopUpController::Instance;
    EXPECT_FALSE(popup.container->ActiveSelf()) << "hidden before the first frame";
    engine::Node* booster = runtime->ActiveScene().CreateNode("Booster");
    auto* refill = booster->AddComponent<Refill>();
    popup.SetMassage("Watch ad to get more bomb!");
    // The first argument picks the button: true offers the unlock button, false, as further down,
    // the block button in its place.
    popup.ShowPopUp(true, booster, nullptr, PopupType::Unlock);
    EXPECT_TRUE(popup.btnUnlock->ActiveSelf());
    EXPECT_FALSE(popup.btnBlock->ActiveSelf());
    EXPECT_FALSE(popup.delteBtn->ActiveSelf());
    EXPECT_EQ(popup.messageText->text, "Watch ad to get more bomb!");
    popup.Unlock();
    AdDisplayer::CompleteRewardedAdToUnlock.Raise();
    EXPECT_EQ(refill->count, 1);
    EXPECT_FALSE(popup.container->ActiveSelf());
    // Raised again with no new request: the first outcome must have ended the wait, or the refill
    // would run twice.
    AdDisplayer::CompleteRewardedAdToUnlock.Raise();
    EXPECT_EQ(refill->count, 1) << "no longer waiting";

    popup.ShowPopUp(false, booster, nullptr, PopupType::Unlock);
    EXPECT_FALSE(popup.btnUnlock->ActiveSelf());
    EXPECT_TRUE(popup.btnBlock->ActiveSelf());
    popup.container->Find("Card/Close")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(popup.container->ActiveSelf());
}

// The popup through a scripted advert: one that ends inside the request, and one still
// pending when the popup is closed and opened for another target.
struct ScriptedPopup : UnlockPopup {
    std::shared_ptr<engine::ScriptedAdService> service = std::make_shared<engine::ScriptedAdService>();

    void SetUp() override {
        // The scene has to exist first, since the service is given to the displayer it builds.
        UnlockPopup::SetUp();
        AdDisplayer::Instance->service = service;
    }
};

// Run with TEST_F although the fixture carries a parameter, which works as long as neither SetUp
// nor the test calls GetParam.
TEST_F(ScriptedPopup, AnOutcomeThatArrivesInsideTheRequestStillUnlocks) {
    // The outcome now arrives before the request returns. The popup must therefore subscribe
    // before it asks for the advert, or it would miss the outcome and the model would stay locked.
    service->closeAtOnce = true;
    ModelCallBack* cell = CatalogueCell(-1, 2);
    cell->btnComponent->Click();
    PopUpController& popup = *PopUpController::Instance;
    popup.btnUnlock->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(service->rewardedShown, 1);
    EXPECT_FALSE(Locked(*cell));
    EXPECT_FALSE(popup.container->ActiveSelf());
    EXPECT_FALSE(Listening(popup));
}

TEST_F(ScriptedPopup, ALateOutcomeAfterThePopupClosedRewardsNoTarget) {
    ModelCallBack* cell = CatalogueCell(-1, 2);
    cell->btnComponent->Click();
    PopUpController& popup = *PopUpController::Instance;
    popup.Unlock();
    EXPECT_TRUE(Waiting(popup));
    // Closes the popup while its advert is still up, so the outcome is yet to come.
    popup.HidePopUp();
    EXPECT_FALSE(Listening(popup)) << "closing ends the wait";

    engine::Node* booster = runtime->ActiveScene().CreateNode("Booster");
    auto* refill = booster->AddComponent<Refill>();
    popup.ShowPopUp(true, booster, nullptr, PopupType::Unlock);
    // The popup is open for the booster but has not asked for an advert, so this outcome must pass
    // it by. Had the old subscriptions survived, the booster would be refilled for an advert
    // watched for the model.
    service->Close();  // the first advert ends now
    EXPECT_TRUE(Locked(*cell));
    EXPECT_EQ(engine::Preferences::GetInt("m0_2", 0), 0);
    EXPECT_EQ(refill->count, 0) << "the new target gets nothing for the old advert";
    EXPECT_TRUE(popup.container->ActiveSelf());

    // A request of its own does reward the booster, once, and the earlier target stays locked: the
    // popup keeps no memory of it.
    popup.Unlock();
    service->Close();
    EXPECT_EQ(refill->count, 1);
    EXPECT_TRUE(Locked(*cell));
}
