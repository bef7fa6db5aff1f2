/*
 * Drives the bomb and magnifier boosters with scripted presses and checks what they paint, record,
 * spend and show. SetUp adds both inventories, the popup and the marker to the painting scene; a
 * test then adds an asset, opens it, arms with ActiveBlock and presses a cube. The armed flag is
 * static on PlayerController and the counts are also kept in the preferences, so the tests check
 * that shared state along with the visible badge and highlight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/PopUpController.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "painting/BlockOfCube.h"
#include "painting/PaintingScene.h"
#include "palette/BombManager.h"
#include "palette/MagnifierManager.h"

using namespace Kelvane;

namespace {

// The painting scene with both booster inventories (their badges and the bomb's highlight),
// the popup and the magnifier's marker.
struct Boosters : PaintingFixture {
    BombManager* bombs = nullptr;
    MagnifierManager* magnifiers = nullptr;
    PopUpController* popup = nullptr;
    engine::Text* popupText = nullptr;
    engine::Node* marker = nullptr;

    void SetUp() override {
        PaintingFixture::SetUp();
        engine::Scene& scene = rt.ActiveScene();
        bombs = AddInventory<BombManager>(scene, "BombManager");
        magnifiers = AddInventory<MagnifierManager>(scene, "MagnifierManager");
        engine::Node* popupNode = scene.CreateNode("PopUp");
        // The node stays inactive until the container and the message text are set, so the popup
        // component first becomes active with both in place.
        popupNode->SetActive(false);
        popup = popupNode->AddComponent<PopUpController>();
        popup->container = popupNode->CreateChild("Container");
        popupText = popup->container->AddComponent<engine::Text>();
        popup->messageText = popupText;
        popupNode->SetActive(true);
        marker = scene.CreateNode("PointEffect");
        marker->SetActive(false);
        game.player->pointEffect = marker;
        // Runs a frame so that the new components have started before a test uses them.
        rt.Step();
    }

    // Works for any inventory with countContainer, countText and highlightImg. As in SetUp, the
    // node is inactive while these are filled in.
    template <class Inventory>
    static Inventory* AddInventory(engine::Scene& scene, const char* name) {
        engine::Node* node = scene.CreateNode(name);
        node->SetActive(false);
        auto* inventory = node->AddComponent<Inventory>();
        inventory->countContainer = node->CreateChild("Badge");
        // The `template` keyword is required because the type of countContainer depends on
        // Inventory; without it the `<` would be parsed as less-than.
        inventory->countText = inventory->countContainer->template AddComponent<engine::Text>();
        inventory->highlightImg = node->CreateChild("Highlight")->AddComponent<engine::Image>();
        node->SetActive(true);
        return inventory;
    }

    bool Armed() const { return PlayerController::activeBlock; }
    bool Highlighted() const { return bombs->highlightImg->Enabled(); }
    // One press and release at the cube (or, with a negative group, where no cube is).
    void Press(int group, int cube) {
        const std::string at = group >= 0 ? At(group, cube) : "1 1";
        // The release is scripted at 2 and the run lasts 4 frames, so the whole press has been
        // handled when this returns.
        Script("0 down 0 " + at + "\n2 up 0\n");
        rt.Run(4);
    }
    // Returns child indices in rising order, whatever order the cubes were painted in; RecordPairs
    // is what shows the order of painting. Children without a CubeController are skipped but still
    // count in the numbering.
    std::vector<int> Painted(int group) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < Root()->GetChild(static_cast<std::size_t>(group))->ChildCount(); ++i) {
            const auto* cube = Root()
                                   ->GetChild(static_cast<std::size_t>(group))
                                   ->GetChild(i)
                                   ->GetComponent<CubeController>();
            if (cube != nullptr && cube->hasColored) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
    // Cuts the cubes of a group into consecutive blocks: with {40, 2} and 20 per block, group 0
    // has the blocks 0 to 19 and 20 to 39.
    static ModelShape Blocks(std::vector<int> cubes, int perBlock) {
        ModelShape shape(std::move(cubes));
        shape.cubesPerBlock = perBlock;
        return shape;
    }
};

// The end is left out, so Range(20, 40) is 20 to 39. An empty or reversed range gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) {
        out.push_back(i);
    }
    return out;
}

}  // namespace

TEST_F(Boosters, ADroppedBombPaintsItsWholeBlockInOrderAndSpendsOneBomb) {
    AddAsset(0, Blocks({40, 2}, 20));
    Open(0, false);
    const auto& numbers = game.player->numberMaterials;
    bombs->SetBombs(3);

    game.player->ActiveBlock();
    EXPECT_TRUE(Armed());
    EXPECT_TRUE(Highlighted());
    EXPECT_EQ(numbers[0]->color, engine::Color::White()) << "no numbers stand out while armed";

    // Cube 25 lies in the second block, since 25 / 20 is 1, so cubes 20 to 39 must be painted and
    // 0 to 19 left alone.
    Press(0, 25);
    EXPECT_EQ(bombs->Bombs(), 2);
    // The new count must be in the preferences straight away, not only in the inventory.
    EXPECT_EQ(engine::Preferences::GetInt(BombManager::PPK_BOMBS), 2);
    EXPECT_EQ(Painted(0), Range(20, 40)) << "the block of the cube, not the one beside it";
    std::vector<ColoredObjectIndex> pairs;
    // The record runs through the block from its lowest index, not from the pressed cube 25.
    for (int i = 20; i < 40; ++i) {
        pairs.emplace_back(0, i);
        EXPECT_FALSE(Cube(0, i)->faces->ActiveSelf()) << "the block mesh draws cube " << i;
    }
    EXPECT_EQ(RecordPairs(), pairs);
    EXPECT_EQ(game.player->coloredObject.front().Get(), CubeNode(0, 20));
    EXPECT_EQ(game.player->coloredObjectCount, 20);
    // Just the pressed cube carries the flag; its painted neighbour 24 in the same block does not.
    EXPECT_TRUE(Cube(0, 25)->hasActiveBlock);
    EXPECT_FALSE(Cube(0, 24)->hasActiveBlock);
    const engine::Node* block = Cube(0, 25)->currentBlockObject.Get();
    EXPECT_TRUE(block->GetComponent<engine::MeshRenderer>()->Enabled());
    EXPECT_EQ(block->GetComponent<engine::MeshRenderer>()->EffectiveColor(), Group(0)->currentColor);
    // The block's mesh joins the group's temporary meshes, as the merged meshes of ordinary
    // painting do.
    EXPECT_EQ(Group(0)->tempMeshObjects.back().Get(), block);
    EXPECT_EQ(Group(0)->listCubeRemains.size(), 20u);
    EXPECT_FALSE(Armed()) << "one bomb per arming";
    EXPECT_FALSE(Highlighted());
    EXPECT_EQ(numbers[0]->color, game.player->selectColor);
}

TEST_F(Boosters, ABombRecordsOnlyTheBlocksUnpaintedCubesAndCompletesTheGroupOnce) {
    AddAsset(0, Blocks({8, 1}, 8));
    Open(0, false);
    // Paints three of the eight cubes first, so the bomb has only 1, 2, 4, 5 and 7 left to add.
    Drag({{0, 0}, {0, 3}, {0, 6}});
    std::vector<int> selected;
    const int token =
        PlayerController::ChangeCurrentColorEvent.Subscribe([&](int i) { selected.push_back(i); });

    game.player->ActiveBlock();
    Press(0, 1);
    // The event is static and the callback holds a reference to the local `selected`, so it must
    // be removed before this test returns.
    PlayerController::ChangeCurrentColorEvent.Unsubscribe(token);
    // The three dragged pairs keep their places and the bomb's five follow in index order. No pair
    // may appear twice.
    const std::vector<ColoredObjectIndex> pairs{{0, 0}, {0, 3}, {0, 6}, {0, 1},
                                                {0, 2}, {0, 4}, {0, 5}, {0, 7}};
    EXPECT_EQ(RecordPairs(), pairs);
    EXPECT_EQ(Model::currentData->listColorObject->at(0).listColored,
              (std::vector<int>{0, 3, 6, 1, 2, 4, 5, 7}));
    EXPECT_TRUE(Group(0)->bePainted);
    // Group 0 is complete and dropped from the remaining colours, which leaves group 1 as the next
    // selection.
    EXPECT_EQ(game.player->colorIndexRemain, (std::vector<int>{1}));
    EXPECT_EQ(selected, (std::vector<int>{1})) << "the completed colour hands over once";
}

TEST_F(Boosters, ABombOnAnotherColourLeavesTheSelectedColourEvenWhenItCompletesThatGroup) {
    // Group 1 has four cubes and a block holds four, so a single bomb completes it while colour 0
    // is still selected.
    AddAsset(0, Blocks({3, 4}, 4));
    Open(0, false);
    game.player->ActiveBlock();
    Press(1, 2);
    EXPECT_TRUE(Group(1)->bePainted);
    EXPECT_EQ(Painted(0), std::vector<int>{});
    EXPECT_EQ(game.player->currentColorIndex, 0);
    EXPECT_EQ(game.player->colorIndexRemain, (std::vector<int>{0}));
    // Disarming brings back the number highlight of the selected colour, which arming had turned
    // white.
    EXPECT_EQ(game.player->numberMaterials[0]->color, game.player->selectColor);
}

TEST_F(Boosters, PressesThatDropNothingKeepTheBombArmedAndUnspent) {
    ModelShape shape = Blocks({6, 2}, 3);
    AddAsset(0, shape);
    Open(0, false);
    // Paints cube 0 so that the first case below has a painted cube to press.
    Drag({{0, 0}});
    // A converted cube always has a block; one without paints nothing and spends nothing.
    Cube(0, 4)->currentBlockObject.Reset();
    bombs->SetBombs(2);
    game.player->ActiveBlock();
    struct Case {
        const char* what;
        int group;
        int cube;
    };
    // The cases run on the same armed bomb without setting anything up again, which works only
    // because none of them changes any state. Group -1 makes Press use the spot without a cube.
    for (const Case& c :
         {Case{"a painted cube", 0, 0}, Case{"no cube", -1, 0}, Case{"a cube without a block", 0, 4}}) {
        Press(c.group, c.cube);
        EXPECT_TRUE(Armed()) << c.what;
        EXPECT_EQ(bombs->Bombs(), 2) << c.what;
        EXPECT_EQ(Painted(0), std::vector<int>{0}) << c.what;
        EXPECT_EQ(RecordPairs().size(), 1u) << c.what;
    }
    EXPECT_FALSE(Cube(0, 4)->hasActiveBlock);

    // Nor does a press on the interface over an unpainted cube (the bomb button pressed
    // again, say).
    engine::Node* canvas = rt.ActiveScene().CreateNode("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::Node* panel = canvas->CreateChild("Panel");
    // The stretched image covers the whole canvas, so the press lands on the interface before it
    // can reach the cube.
    panel->AddComponent<engine::RectTransform>()->SetStretch();
    panel->AddComponent<engine::Image>();
    // Cube 1 is unpainted and still has its block, so only the panel can be what stops this bomb.
    Press(0, 1);
    EXPECT_TRUE(Armed());
    EXPECT_EQ(bombs->Bombs(), 2);
    EXPECT_FALSE(Cube(0, 1)->hasColored);
    engine::DestroyImmediate(canvas);

    // The button pressed again disarms without spending.
    game.player->ActiveBlock();
    EXPECT_FALSE(Armed());
    EXPECT_FALSE(Highlighted());
    EXPECT_EQ(bombs->Bombs(), 2);
}

TEST_F(Boosters, TheLastBombHidesTheBadgeAndTheNextPressOffersMoreThroughThePopup) {
    AddAsset(0, Blocks({6, 2}, 3));
    Open(0, false);
    bombs->SetBombs(1);
    game.player->ActiveBlock();
    Press(0, 1);
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(engine::Preferences::GetInt(BombManager::PPK_BOMBS, -1), 0);
    EXPECT_FALSE(bombs->countContainer->ActiveSelf());

    // With no bombs left the same call opens the popup instead of arming.
    game.player->ActiveBlock();
    EXPECT_FALSE(Armed());
    EXPECT_TRUE(popup->container->ActiveSelf());
    EXPECT_EQ(popupText->text, "Watch ad to get more bomb!");
    // The popup remembers which inventory asked, so that the reward goes to that one.
    EXPECT_EQ(popup->objectPopUp.Get(), bombs->GetNode());

    // A watched advert runs the inventory's UnlockAction on that node.
    popup->ActiveUnlock();
    EXPECT_EQ(bombs->Bombs(), 5);
    EXPECT_TRUE(bombs->countContainer->ActiveSelf());
    EXPECT_FALSE(popup->container->ActiveSelf());

    // The magnifier with none left only opens the popup.
    magnifiers->SetMagnifiers(0);
    // Taken before the call to show that an empty magnifier doesn't turn the camera at all.
    const engine::Vec3 cameraAt = camera->GetNode()->Position();
    game.player->FindCubeRemain();
    EXPECT_TRUE(popup->container->ActiveSelf());
    EXPECT_EQ(popupText->text, "Watch ad to get more hint!");
    EXPECT_EQ(popup->objectPopUp.Get(), magnifiers->GetNode());
    EXPECT_EQ(camera->GetNode()->Position(), cameraAt);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(Boosters, TheMagnifierTurnsOncePerCubeShowsTheMarkerAndSpendsOne) {
    AddAsset(0, Blocks({6, 2}, 3));
    Open(0, false);
    magnifiers->SetMagnifiers(2);

    game.player->FindCubeRemain();
    // Nothing is painted yet, so the first remaining cube is cube 0 of the selected group.
    EXPECT_EQ(game.player->cubeFound.Get(), CubeNode(0, 0));
    EXPECT_TRUE(marker->ActiveSelf());
    EXPECT_TRUE(game.player->hasEffect);
    EXPECT_EQ(magnifiers->Magnifiers(), 1);
    EXPECT_EQ(engine::Preferences::GetInt(MagnifierManager::PPK_MAGNIFIERS, -1), 1);
    game.player->FindCubeRemain();
    EXPECT_EQ(magnifiers->Magnifiers(), 1) << "the same first cube again spends nothing";
    // Forgetting the found cube removes the reason why the last call was free, so only hasRebuild
    // can stop the next one.
    game.player->cubeFound.Reset();
    game.player->hasRebuild = true;
    game.player->FindCubeRemain();
    EXPECT_EQ(magnifiers->Magnifiers(), 1) << "nothing during the completion rebuild";
    EXPECT_EQ(game.player->cubeFound.Get(), nullptr);
    game.player->hasRebuild = false;

    // Arming a bomb hides the marker; leaving the model disarms.
    game.player->ActiveBlock();
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_FALSE(game.player->hasEffect);
    game.player->HandleBackBtn();
    EXPECT_FALSE(Armed());
    EXPECT_FALSE(Highlighted());
}

TEST_F(Boosters, ABombThatFinishesTheModelStartsTheRebuildWhicheverColourIsSelected) {
    for (const bool finishedColourSelected : {false, true}) {
        SCOPED_TRACE(finishedColourSelected);
        // Each round has its own asset slot, so the second opens a fresh model instead of the one
        // finished in the first.
        AddAsset(finishedColourSelected ? 1 : 0, Blocks({2, 3}, 3));
        // Made anew in each round, so a count of 1 means one rebuild for this case alone.
        Counter rebuild(PlayerController::RebuildModel);
        Open(finishedColourSelected ? 1 : 0, finishedColourSelected);
        // After the first case's rebuild the camera spins until a press: one stops it, and
        // the start view comes back.
        Press(-1, 0);
        camera->ResetTransform();
        // Completes group 0, whose two cubes are both painted here, and the selection moves on to
        // group 1.
        Drag({{0, 0}, {0, 1}});
        if (finishedColourSelected) {
            game.player->ChangeColorIndex(0, true, false);  // the palette button of the finished colour
        }
        game.player->ActiveBlock();
        // Group 1 has three cubes in a single block, so this one bomb finishes the model.
        Press(1, 1);
        // The rebuild needn't start in the frame of the press; the limit of 60 keeps a missing
        // start from hanging the test.
        EXPECT_TRUE(rt.RunUntil([&] { return rebuild.count == 1; }, 60));
        EXPECT_TRUE(game.player->hasRebuild);
        // Ends the rebuild so that the next round doesn't open its model during it.
        game.player->FinishRebuild(true);
        rt.Run(2);
    }
}
