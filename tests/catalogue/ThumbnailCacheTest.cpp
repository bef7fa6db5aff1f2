/*
 * Builds a catalogue scene over picture files on disk and checks what ends up in three places: the
 * player's per-pack sprite cache, its list of coloured models, and the list cells that show both.
 * Files written before Build are found at the start, while those made by opening and leaving a
 * model have to reach the cache and cells at runtime. Negative list numbers pick the combined
 * views, -1 for all models and -2 for coloured ones, and others pick a pack. Changes made through
 * the screen are followed by a runtime step or a helper call before the cells are read.
 */
#include <gtest/gtest.h>

#include "ads/PopUpController.h"
#include "catalogue/CatalogueScene.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelPackCallBack.h"
#include "catalogue/WithRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

using namespace Kelvane;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

const engine::Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const engine::Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const engine::Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Keeps the stored order and any repeats, so comparing the result with a literal list also catches
// a model listed twice or in the wrong place.
Pairs Colored(const PlayerController& player) {
    Pairs out;
    for (const ModelColored& model : player.modelColoreds) {
        out.emplace_back(model.packIndex, model.modelIndex);
    }
    return out;
}

// One pixel is enough because the tests tell pictures apart by a single colour. The sprite and its
// texture must both be set, as neither is checked.
engine::Color CentreOf(const engine::SpritePtr& sprite) {
    return sprite->texture->GetPixel(sprite->texture->Width() / 2, sprite->texture->Height() / 2);
}

bool DeleteShown(const ModelCallBack& cell) {
    return cell.deleteBtn->GetNode()->ActiveSelf();
}

}  // namespace

// The parameter goes to Build as its second argument. The expectations below show its meaning: 0
// caches every model at the start, 1 caches just the first.
struct SpriteLoadLimit : CatalogueScene, ::testing::WithParamInterface<int> {};

TEST_P(SpriteLoadLimit, TheStartDecodesThatManyPicturesAndLooksUpEveryFile) {
    // Written out of order, so the sorted list expected below cannot come from the order of
    // writing.
    WriteThumbnail(0, 2, kRed);
    WriteThumbnail(1, 1, kGreen);
    WriteThumbnail(0, 0, kBlue);
    startScene = false;
    Build({3, 2}, GetParam());
    const PlayerController& player = Player();
    EXPECT_EQ(Colored(player), (Pairs{{0, 0}, {0, 2}, {1, 1}})) << "in the order the files were found";
    std::vector<int> cached;
    for (const auto& [pack, models] : player.modelSprites) {
        for (const auto& [model, entry] : models) {
            // Folds a pair into one number, so pack 1 model 1 gives 11. This stays unambiguous
            // while a pack has fewer than ten models, and the comparison below needs the maps to
            // iterate in ascending order.
            cached.push_back(pack * 10 + model);
        }
    }
    EXPECT_EQ(cached, GetParam() == 0 ? (std::vector<int>{0, 1, 2, 10, 11}) : (std::vector<int>{0}));
    // With a limit of 1 the loop above finds no entry for pack 1, yet its empty map must still
    // exist.
    ASSERT_EQ(player.modelSprites.size(), 2u) << "every pack has a map";
    const SpriteObject& first = player.modelSprites.at(0).at(0);
    EXPECT_TRUE(first.hasColored);
    EXPECT_EQ(CentreOf(first.thisSprite), kBlue);
    // Model 1 of pack 0 has no file and is cached only without a limit; with a limit of 1, at(1)
    // would throw.
    if (GetParam() == 0) {
        EXPECT_FALSE(player.modelSprites.at(0).at(1).hasColored);
        EXPECT_EQ(player.modelSprites.at(0).at(1).thisSprite, ModelAt(0, 1).screenShot);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, SpriteLoadLimit, ::testing::Values(0, 1));

TEST_F(CatalogueScene, CellsShowTheThumbnailOrElseTheShippedPictureAndNeverDecodeTwice) {
    WriteThumbnail(1, 0, kRed);
    Build({3, 2});
    // Packs of three and two models give five cells in the all-models list.
    const std::vector<ModelCallBack*> cells = Cells(-1);
    ASSERT_EQ(cells.size(), 5u);
    std::vector<engine::SpritePtr> shown;
    for (ModelCallBack* cell : cells) {
        const auto [pack, model] = Shows(*cell);
        if (pack == 1 && model == 0) {
            EXPECT_EQ(CentreOf(PictureOf(*cell)), kRed);
        } else {
            EXPECT_EQ(PictureOf(*cell), ModelAt(pack, model).screenShot) << pack << "," << model;
        }
        // Remembered by pointer: a second decode would give the same pixels in a different sprite,
        // which the comparison after the refill would notice.
        shown.push_back(PictureOf(*cell));
    }
    EXPECT_EQ(Colored(Player()), (Pairs{{1, 0}}));
    CatalogueList(-1)->RefillCells(0);
    runtime->Step();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(PictureOf(*Cells(-1)[i]), shown[i]) << "the cached picture, not a second decode";
    }
    // The coloured view lists exactly the model with a file, with its delete button.
    CharacterSelectManager::Instance->ShowColoredObject(true);
    runtime->Step();
    ASSERT_EQ(Cells(-2).size(), 1u);
    EXPECT_EQ(Shows(*Cells(-2)[0]), (std::pair{1, 0}));
    // The same model can sit in both lists, but the delete button belongs to the coloured view
    // alone.
    EXPECT_TRUE(DeleteShown(*Cells(-2)[0]));
    EXPECT_FALSE(DeleteShown(*Cells(-1)[0]));
}

TEST_F(CatalogueScene, AThumbnailLargerThanTheBoundIsRefusedAndTheShippedPictureShown) {
    const std::string path = ThumbnailReadPath(0, 1);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // One pixel over the bound is the smallest size that must be refused.
    ASSERT_TRUE(engine::SavePng(*Picture(kRed, kMaxThumbnailSide + 1), path));
    // Has to exist before Build, since the picture is refused while the scene starts. The limit of
    // 0 makes the start cache model 1 as well, so its entry can be looked up.
    engine::LogCapture log;
    Build({2}, 0);
    const SpriteObject& entry = Player().modelSprites.at(0).at(1);
    EXPECT_EQ(entry.thisSprite, ModelAt(0, 1).screenShot);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pixels is out of range")) << "and the reason logged";
}

TEST_F(CatalogueScene, SavingOnModelThreeOfPackOneAddsItToTheColouredViewOnceAndUpdatesItsCells) {
    Build({3, 4});
    // Opened from its pack's list, so all three lists hold a cell of the model.
    engine::ScrollList& tabs =
        *CharacterSelectManager::Instance->packCroll->GetComponent<engine::ScrollList>();
    tabs.CellAt(2)->GetComponent<ModelPackCallBack>()->btnComponent->Click();
    runtime->Step();
    CharacterSelectManager& screen = *CharacterSelectManager::Instance;
    // The second round saves the same model again: the picture must turn from red to green while
    // the coloured list keeps a single entry.
    for (const engine::Color color : {kRed, kGreen}) {
        Open(CatalogueCell(1, 3));
        CapturedAs(1, 3, color);
        Leave();
        EXPECT_EQ(Colored(Player()), (Pairs{{1, 3}}));
        EXPECT_EQ(CatalogueList(-2)->totalCount, 1);
        EXPECT_EQ(CentreOf(PictureOf(*CatalogueCell(1, 3))), color);
        // The all-models list counts through the packs, so model 3 of pack 1 follows the three
        // models of pack 0 at index 3 + 3 = 6.
        EXPECT_EQ(CentreOf(PictureOf(*CatalogueCell(-1, 6))), color) << "the all-models cell too";
        EXPECT_EQ(CentreOf(Player().modelSprites.at(1).at(3).thisSprite), color);
    }
    screen.ShowColoredObject(true);
    runtime->Step();
    ASSERT_EQ(Cells(-2).size(), 1u);
    EXPECT_EQ(Shows(*Cells(-2)[0]), (std::pair{1, 3}));
    EXPECT_EQ(CentreOf(PictureOf(*Cells(-2)[0])), kGreen);
    EXPECT_TRUE(DeleteShown(*Cells(-2)[0]));
}

TEST_F(CatalogueScene, DeletingFromTheColouredViewRemovesTheCellBothFilesAndTheOpenModel) {
    WriteThumbnail(0, 1, kRed);
    Build({3, 2});
    // Opening and leaving is what puts a save file on disk for the deletion to remove.
    Open(CatalogueCell(-1, 1));
    Leave();
    const std::string save = SavePath(0, 1);
    ASSERT_TRUE(std::filesystem::exists(save)) << "leaving saved the progress";
    // A save of a neighbouring model and a thumbnail in the other pack show whether the deletion
    // reaches too far. The thumbnail is written after Build, so the coloured list does not know it
    // and still has one cell.
    const std::string otherSave = SavePath(0, 0);
    std::filesystem::copy_file(save, otherSave);
    WriteThumbnail(1, 1, kGreen);

    CharacterSelectManager::Instance->selectBar->Find("MyModels")->GetComponent<engine::Button>()->Click();
    runtime->Step();
    ASSERT_EQ(Cells(-2).size(), 1u);
    ModelCallBack& cell = *Cells(-2)[0];
    // This click only opens the popup. The files go when the popup's own delete button is clicked,
    // after which the coloured list is empty and this cell must not be used.
    cell.deleteBtn->Click();
    PopUpController& popup = *PopUpController::Instance;
    EXPECT_TRUE(popup.container->ActiveSelf());
    EXPECT_EQ(popup.messageText->text, "Do you want to delete this model?");
    EXPECT_TRUE(popup.delteBtn->ActiveSelf());
    EXPECT_FALSE(popup.btnUnlock->ActiveSelf());
    EXPECT_FALSE(popup.btnBlock->ActiveSelf());
    popup.delteBtn->GetComponent<engine::Button>()->Click();

    EXPECT_FALSE(popup.container->ActiveSelf());
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_FALSE(std::filesystem::exists(ThumbnailReadPath(0, 1)));
    EXPECT_TRUE(std::filesystem::exists(otherSave)) << "only the model's own files go";
    EXPECT_TRUE(std::filesystem::exists(ThumbnailReadPath(1, 1)));
    // The deleted model was the one last opened, so the player must let go of it too.
    EXPECT_EQ(PlayerController::currentModel.Get(), nullptr);
    EXPECT_FALSE(Player().hasCreateModel);
    EXPECT_TRUE(Player().hasDelete);
    EXPECT_TRUE(Colored(Player()).empty());
    EXPECT_EQ(CatalogueList(-2)->totalCount, 0);
    EXPECT_TRUE(Cells(-2).empty());
    EXPECT_EQ(PictureOf(*CatalogueCell(-1, 1)), ModelAt(0, 1).screenShot) << "the shipped picture is back";
    EXPECT_EQ(Player().modelSprites.at(0).at(1).thisSprite, ModelAt(0, 1).screenShot);

    // The next opening creates the model afresh.
    CharacterSelectManager::Instance->ShowColoredObject(false);
    Open(CatalogueCell(-1, 1));
    // One load for each of the two openings: the deleted model is not taken up again.
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(Player().hasCreateModel);
    EXPECT_FALSE(Player().hasDelete);
}

// With a GL context the capture renders.
using CatalogueWithRenderer = WithRenderer<CatalogueScene>;

TEST_F(CatalogueWithRenderer, LeavingAModelPutsItsNewThumbnailOnItsCellsAndInTheColouredView) {
    Build({3, 4});
    Open(CatalogueCell(-1, 6));
    Leave();
    // Must not be null, or the pointer comparisons below would prove nothing.
    const engine::TexturePtr capture = CharacterSelectManager::Instance->currentTexture;
    ASSERT_NE(capture, nullptr);
    const engine::TexturePtr written = engine::LoadPng(ThumbnailReadPath(1, 3));
    ASSERT_NE(written, nullptr) << "pack1model3.png";
    EXPECT_EQ(written->Width(), 400);
    // The cell and the cache share the captured texture itself; the copy read back from disk above
    // only proves that the file was written.
    EXPECT_EQ(PictureOf(*CatalogueCell(-1, 6))->texture, capture);
    EXPECT_EQ(Player().modelSprites.at(1).at(3).thisSprite->texture, capture);
    EXPECT_EQ(Colored(Player()), (Pairs{{1, 3}}));
}
