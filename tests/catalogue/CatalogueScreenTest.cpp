/*
 * Drives the catalogue screen by clicking its buttons and stepping frames, then reads back what
 * the lists, tabs and popup show. Build starts the scene and runs one frame in which the lists
 * fill, so stored keys and thumbnails that the start should see are written before it. Lists are
 * found by key: -1 covers all packs end to end, -2 is the coloured view, and 0 upwards is a single
 * pack. The manager instances, the current model and the selection flags are static, so the tests
 * read them directly after each click.
 */
#include <gtest/gtest.h>

#include "ads/PopUpController.h"
#include "catalogue/CatalogueScene.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelPackCallBack.h"
#include "engine/core/Preferences.h"
#include "game/LoadingUIController.h"

using namespace Kelvane;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Read afresh on each call from the bar's visible indices. Position 0 is the all-models tab, so
// pack p is at position p + 1.
std::vector<ModelPackCallBack*> Tabs() {
    engine::ScrollList* bar = CharacterSelectManager::Instance->packCroll->GetComponent<engine::ScrollList>();
    std::vector<ModelPackCallBack*> tabs;
    for (int index : bar->VisibleIndices()) {
        tabs.push_back(bar->CellAt(index)->GetComponent<ModelPackCallBack>());
    }
    return tabs;
}

// Both signs must be present, so a false result means that at least one of them is off.
bool Highlighted(const ModelPackCallBack& tab) {
    return tab.highlightImg->GetNode()->ActiveSelf() && tab.text->color == tab.highlightColor;
}

// The flag and the picture must both say locked. A cell on which they disagree counts as unlocked
// here, which is why the lock test also compares the two directly.
bool Locked(const ModelCallBack& cell) {
    return !cell.hasUnlock && cell.lockImg->GetNode()->ActiveSelf();
}

// The coloured view's message for a player who has painted nothing, as the player sees it.
bool EmptyMessageShown() {
    // A missing node is recorded as a failure and reported as not shown. EXPECT is used because
    // gtest's ASSERT macros only work in functions returning void. The message's own flag may be
    // on while the view around it is hidden, hence ActiveInHierarchy.
    const engine::Node* message = CharacterSelectManager::Instance->coloredObjectTab->Find("EmptyMessage");
    EXPECT_NE(message, nullptr);
    return message != nullptr && message->ActiveInHierarchy();
}

// Only clicks. The callers step the runtime before they count the coloured list's cells.
void ShowMyModels() {
    CharacterSelectManager::Instance->selectBar->Find("MyModels")->GetComponent<engine::Button>()->Click();
}

}  // namespace

TEST_F(CatalogueScene, TheAllModelsListLaysThePacksEndToEndUnderTabsNamedAfterThem) {
    Build({3, 2});
    Pairs shown;
    for (ModelCallBack* cell : Cells(-1)) {
        shown.push_back(Shows(*cell));
        // packIndex is the key of the list the cell sits in, not the pack of its model, which
        // Shows returns.
        EXPECT_EQ(cell->packIndex, -1);
    }
    EXPECT_EQ(shown, (Pairs{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}));
    // Index 3 is past the three models of pack 0, so it is model 3 - 3 = 0 of pack 1.
    EXPECT_EQ(CatalogueCell(-1, 3)->nameText->text, "m1_0");

    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (ModelPackCallBack* tab : Tabs()) {
        labels.push_back(tab->text->text);
        names.push_back(tab->GetNode()->Name());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"ALL", "P1", "P2"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Pack -1", "Pack 0", "Pack 1"}));
    EXPECT_TRUE(Highlighted(*Tabs()[0]));
    EXPECT_FALSE(Highlighted(*Tabs()[1]));
    EXPECT_EQ(CharacterSelectManager::currentButton.Get(), Tabs()[0]->GetNode());

    // The screen's node order: the lists, then the view bar, then the tab bar on top.
    const engine::Node& screen = *CharacterSelectManager::Instance->GetNode();
    EXPECT_EQ(screen.GetChild(screen.ChildCount() - 1), CharacterSelectManager::Instance->packCroll.Get());
    EXPECT_EQ(screen.GetChild(screen.ChildCount() - 2), CharacterSelectManager::Instance->selectBar.Get());
    EXPECT_FALSE(CharacterSelectManager::Instance->coloredObjectTab->ActiveSelf());
    // The pack's list already exists at the start, merely inactive; at() would throw if the key
    // were missing.
    EXPECT_FALSE(CharacterSelectManager::Instance->modelScrollTab.at(0)->ActiveSelf());
}

TEST_F(CatalogueScene, ScrollingTheAllModelsListDownAndBackShowsTheSameModelAtEachIndex) {
    Build({20, 10});
    engine::ScrollList& list = *CatalogueList(-1);
    std::map<int, std::pair<int, int>> first;
    const auto record = [&first] {
        for (int index : CatalogueList(-1)->VisibleIndices()) {
            const auto pair = Shows(*CatalogueCell(-1, index));
            // emplace leaves an existing entry alone, so seen is the pair from the first visit to
            // this index and each later visit is compared with it.
            const auto [seen, isNew] = first.emplace(index, pair);
            EXPECT_EQ(seen->second, pair) << "index " << index;
        }
    };
    record();
    const float end = list.MaxScroll();
    // If all 30 cells fitted in the view, nothing would scroll and no cell would be reused.
    ASSERT_GT(end, 0.0f);
    // The stops jump both down and up, so indices come back into view after their cells have left
    // it.
    for (float at : {end * 0.5f, end, end * 0.3f, 0.0f, end}) {
        list.SetScrollPosition(at);
        runtime->Step();
        record();
    }
    // 20 + 10 models: between them the stops have brought each index into view at least once.
    ASSERT_EQ(first.size(), 30u);
    for (int k = 0; k < 30; ++k) {
        // For example, index 25 is model 25 - 20 = 5 of pack 1.
        EXPECT_EQ(first[k], (k < 20 ? std::pair{0, k} : std::pair{1, k - 20})) << "index " << k;
    }
    EXPECT_GT(list.PooledCount(), 0u) << "cells that left the view wait in the pool";
}

TEST_F(CatalogueScene, AFreeModelIsNeverLockedAndAnotherExactlyWhenItsKeyHoldsOne) {
    // Model 0 is free; 1 to 4 are not, their keys: free model's 0, 1, 2, absent.
    engine::Preferences::SetInt("m0_0", 0);
    engine::Preferences::SetInt("m0_1", 1);
    engine::Preferences::SetInt("m0_2", 2);
    // The keys are stored before this call because the cells fill during the first frame.
    Build({5}, 1, [](int, int model) { return model == 0; });
    // Model 0 is free, so its stored 0 does not matter. Model 1 holds exactly 1 and is open, model
    // 2 holds 2 and stays locked, and model 3 has no key.
    const std::vector<bool> locked = {false, false, true, true};
    for (int key : {-1, 0}) {
        // The all-models list is on show from the start, but the pack's own list has to be opened
        // through its tab first.
        if (key == 0) {
            Tabs()[1]->btnComponent->Click();
            runtime->Step();
        }
        for (int m = 0; m < 4; ++m) {
            ModelCallBack* cell = CatalogueCell(key, m);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(Shows(*cell), (std::pair{0, m}));
            EXPECT_EQ(Locked(*cell), locked[static_cast<std::size_t>(m)]) << "list " << key << " model " << m;
            EXPECT_EQ(cell->hasUnlock, !cell->lockImg->GetNode()->ActiveSelf());
        }
    }
}

TEST_F(CatalogueScene, ChoosingAPackTabHighlightsItAloneAndShowsItsListInsteadOfThePrevious) {
    Build({3, 2});
    // Tab position 2 is pack 1, whose list key is 1 and whose name is "P2".
    Tabs()[2]->btnComponent->Click();
    runtime->Step();
    const std::vector<bool> highlighted = {false, false, true};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Highlighted(*Tabs()[i]), highlighted[i]) << "tab " << i;
    }
    EXPECT_EQ(CharacterManager::Instance->currentPackName, "P2");
    const auto& lists = CharacterSelectManager::Instance->modelScrollTab;
    EXPECT_FALSE(lists.at(-1)->ActiveSelf());
    // Pack 0's list was never chosen and has to stay hidden too.
    EXPECT_FALSE(lists.at(0)->ActiveSelf());
    EXPECT_TRUE(lists.at(1)->ActiveSelf());
    EXPECT_EQ(CharacterSelectManager::currentModelTabObject.Get(), lists.at(1).Get());
    Pairs shown;
    for (ModelCallBack* cell : Cells(1)) {
        shown.push_back(Shows(*cell));
        EXPECT_EQ(cell->packIndex, 1);
    }
    EXPECT_EQ(shown, (Pairs{{1, 0}, {1, 1}}));

    Tabs()[0]->btnComponent->Click();
    runtime->Step();
    EXPECT_TRUE(Highlighted(*Tabs()[0]));
    EXPECT_FALSE(Highlighted(*Tabs()[2]));
    EXPECT_TRUE(lists.at(-1)->ActiveSelf());
    EXPECT_FALSE(lists.at(1)->ActiveSelf());
}

TEST_F(CatalogueScene, TheViewButtonsSwapTheModelListsForTheColouredOneAndBack) {
    Build({3, 2});
    CharacterSelectManager& screen = *CharacterSelectManager::Instance;
    engine::Node* bar = screen.selectBar.Get();
    auto* mine = bar->Find("MyModels")->GetComponent<engine::Button>();
    auto* all = bar->Find("AllModels")->GetComponent<engine::Button>();
    EXPECT_EQ(screen.allImg->sprite, screen.allActive);
    EXPECT_EQ(screen.coloredImg->sprite, screen.coloredInActive);
    // No frame is run after the click, so the swap has to be complete when Click returns.
    mine->Click();
    EXPECT_TRUE(screen.coloredObjectTab->ActiveSelf());
    EXPECT_FALSE(screen.allModelScroll->ActiveSelf());
    EXPECT_FALSE(screen.packCroll->ActiveSelf());
    EXPECT_EQ(screen.allImg->sprite, screen.allInActive);
    EXPECT_EQ(screen.coloredImg->sprite, screen.coloredActive);
    // If both looks were the same sprite, the comparisons above would hold without any swap.
    EXPECT_NE(screen.allActive, screen.allInActive) << "the two looks differ";
    all->Click();
    EXPECT_FALSE(screen.coloredObjectTab->ActiveSelf());
    EXPECT_TRUE(screen.allModelScroll->ActiveSelf());
    EXPECT_TRUE(screen.packCroll->ActiveSelf());
    EXPECT_EQ(screen.allImg->sprite, screen.allActive);
}

TEST_F(CatalogueScene, TheColouredViewSaysHowToFillItExactlyWhileItIsEmpty) {
    Build({3, 2});
    ShowMyModels();
    runtime->Step();
    EXPECT_TRUE(EmptyMessageShown());
    EXPECT_TRUE(Cells(-2).empty());

    // Progress saved on a model lists it, and the message goes.
    CharacterSelectManager::Instance->ShowColoredObject(false);
    Open(CatalogueCell(-1, 1));
    // Has to come before Leave: leaving saves the progress, and the picture placed here stands in
    // for the capture of that save.
    CapturedAs(0, 1, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Leave();
    ShowMyModels();
    runtime->Step();
    ASSERT_EQ(Cells(-2).size(), 1u);
    EXPECT_FALSE(EmptyMessageShown());

    // Deleting the last listed model brings it back at once.
    Cells(-2)[0]->deleteBtn->Click();
    // Deleting takes two clicks, the cell's button and then the popup's. No frame follows, so the
    // list and the message must already be up to date.
    PopUpController::Instance->delteBtn->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Cells(-2).empty());
    EXPECT_TRUE(EmptyMessageShown());
}

TEST_F(CatalogueScene, TheColouredViewOfAPlayerWithPaintedModelsHasNoEmptyMessage) {
    // Written before Build, as if left by an earlier run. No save record goes with it: the picture
    // alone gets the model listed.
    WriteThumbnail(1, 0, engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    Build({3, 2});
    ShowMyModels();
    runtime->Step();
    EXPECT_EQ(Cells(-2).size(), 1u);
    EXPECT_FALSE(EmptyMessageShown());
}

TEST_F(CatalogueScene, TappingACellTwiceQuicklyOpensItsModelOnce) {
    Build({3, 2});
    int started = 0;
    // The callback holds a reference to a local variable, so it is unsubscribed at the end of the
    // test.
    const int token = GameManager::StartLoadingModel.Subscribe([&started] { ++started; });
    // With packs of 3 and 2, index 4 is model 4 - 3 = 1 of pack 1, the selection expected below.
    ModelCallBack* cell = CatalogueCell(-1, 4);
    cell->btnComponent->Click();
    runtime->Step();
    // One frame after the first tap the model is still loading, and this second tap must start
    // nothing.
    cell->btnComponent->Click();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(GameManager::GameCount(), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(CharacterSelectManager::Instance->currentModelBtn.Get(), cell->GetNode());
    EXPECT_EQ(CharacterManager::CurrentCharacterPackIndex(), 1);
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 1);
    EXPECT_TRUE(Player().loadingUIController->isShowing);
    ASSERT_TRUE(runtime->RunUntil([] { return PlayerController::isPlay; }, 100));
    EXPECT_FALSE(CharacterSelectManager::hasSelect) << "the model is shown";
    EXPECT_FALSE(Player().loadingUIController->isShowing);
    GameManager::StartLoadingModel.Unsubscribe(token);
}

TEST_F(CatalogueScene, TappingTheLoadedModelAgainContinuesItWithoutReloading) {
    Build({3, 2});
    Open(CatalogueCell(-1, 1));
    // Leaving only deactivates the model, so this pointer can still be used after it.
    engine::Node* model = PlayerController::currentModel.Get();
    Leave();
    ASSERT_FALSE(PlayerController::isPlay);
    EXPECT_FALSE(model->ActiveSelf());
    CatalogueCell(-1, 1)->btnComponent->Click();
    // No frame is stepped after the tap: the kept model is simply shown again, with no asset
    // request and no new game counted.
    EXPECT_TRUE(PlayerController::isPlay) << "continued at once";
    EXPECT_FALSE(CharacterSelectManager::hasSelect);
    EXPECT_EQ(PlayerController::currentModel.Get(), model);
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(GameManager::GameCount(), 1);

    // Another model replaces it.
    Leave();
    // Taken while the model still exists, since opening another one replaces it.
    const engine::ObjectId first = model->Id();
    Open(CatalogueCell(-1, 2));
    EXPECT_EQ(loads, 2);
    // By id: a new model may well be made where the old one was.
    ASSERT_NE(PlayerController::currentModel.Get(), nullptr);
    EXPECT_NE(PlayerController::currentModel.Id(), first);
}

TEST_F(CatalogueScene, AModelWithoutItsAssetLeavesTheCatalogueUsable) {
    Build({3});
    // The path is the pack's prefix "p0/" followed by the model name. The asset lookup reads this
    // set on each request, so adding to it after Build still works.
    missing.insert("p0/m0_1");
    ModelCallBack* broken = CatalogueCell(-1, 1);
    broken->btnComponent->Click();
    runtime->Step();
    EXPECT_FALSE(CharacterSelectManager::hasSelect) << "the next tap is taken";
    EXPECT_FALSE(Player().loadingUIController->isShowing);
    EXPECT_FALSE(Player().hasCreateModel);
    EXPECT_EQ(PlayerController::currentModel.Get(), nullptr);
    EXPECT_TRUE(Player().selectUI->ActiveSelf());

    // Opening another model shows that the failed load left no state behind that blocks the next
    // one.
    Open(CatalogueCell(-1, 2));
    EXPECT_TRUE(PlayerController::isPlay);
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 2);
}

TEST_F(CatalogueScene, ALockedCellOpensTheUnlockPopupAndNothingElse) {
    // Only model 2 is not free, and no key is stored for it, so it starts locked.
    Build({3}, 1, [](int, int model) { return model != 2; });
    ModelCallBack* cell = CatalogueCell(-1, 2);
    ASSERT_TRUE(Locked(*cell));
    cell->btnComponent->Click();
    runtime->Step();
    PopUpController& popup = *PopUpController::Instance;
    EXPECT_TRUE(popup.container->ActiveSelf());
    EXPECT_TRUE(popup.isUnlockModel);
    EXPECT_EQ(popup.objectPopUpName, "m0_2");
    EXPECT_EQ(popup.currentBtn.Get(), cell->GetNode());
    EXPECT_EQ(popup.messageText->text, "Watch ad to unlock this model!");
    EXPECT_TRUE(popup.btnUnlock->ActiveSelf());
    // The same popup also confirms deletions, so only the button for the present purpose may show.
    EXPECT_FALSE(popup.delteBtn->ActiveSelf());
    EXPECT_TRUE(popup.btnUnlock->GetComponent<engine::Button>()->interactable) << "the house advert is ready";
    EXPECT_FALSE(CharacterSelectManager::hasSelect);
    EXPECT_EQ(GameManager::GameCount(), 0);
    // Opening the popup does not unlock anything by itself.
    EXPECT_TRUE(Locked(*cell));
}
