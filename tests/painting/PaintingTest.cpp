/*
 * Plays scripted touches against small generated models and checks what painting leads to: which
 * cubes take colour, what the save file holds, which colour comes next, and when the rebuild
 * replay starts or is cut short. A test registers its models with AddAsset, shows one with Open,
 * feeds strokes through Script or Drag and steps a known number of frames, 30 to the second. Many
 * results come through PlayerController's static flags and events, so counters are attached before
 * the action they observe.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalogue/ModelCallBack.h"
#include "painting/PaintingScene.h"

using namespace Kelvane;

namespace {

using Painting = PaintingFixture;

}  // namespace

TEST_F(Painting, TheHoldTestAndASecondFingerGatePainting) {
    AddAsset(0, ModelShape({3, 2}));
    Open(0, false);

    // Finger 0 lands at frame 0, finger 1 lands at 6 as finger 0 moves to the next cube, finger 1
    // lifts at 9 and finger 0 at 12. The runs below add up to 2, 5, 8, 11 and 14 frames, so each
    // check falls between two of these steps or after the last.
    Script(Down(0, 0, 0) + "6 down 1 10 10\n" + Move(6, 0, 1) + Up(9, 1) + Up(12));
    rt.Run(2);
    EXPECT_FALSE(Cube(0, 0)->hasColored) << "nothing paints before the hold time";
    EXPECT_TRUE(PlayerController::canMove);
    rt.Run(3);
    EXPECT_FALSE(PlayerController::canMove);
    EXPECT_TRUE(Cube(0, 0)->hasColored);
    rt.Run(3);
    EXPECT_FALSE(Cube(0, 1)->hasColored) << "a second finger suspends painting";
    rt.Run(3);
    EXPECT_TRUE(Cube(0, 1)->hasColored) << "one finger again paints on";
    rt.Run(3);
    EXPECT_TRUE(PlayerController::canMove) << "every release raises canMove";

    // Moving more than 20 pixels within the hold time keeps the press on the camera.
    Script(Down(0, 0, 2) + Move(1, 1, 1) + Move(4, 0, 2) + Up(7));
    // The finger is back on the unpainted cube (0, 2) from frame 4 to 7, so it is the remembered
    // detour of frame 1 that keeps it from painting.
    rt.Run(7);
    EXPECT_TRUE(PlayerController::canMove);
    EXPECT_FALSE(Cube(0, 2)->hasColored);
    rt.Run(2);

    // A press that starts on a cube of another colour is a camera press too.
    Script(Down(0, 1, 0) + Move(5, 0, 2) + Up(7));
    // Colour 0 is selected, so the press on cube (1, 0) belongs to the camera for its whole
    // length: reaching the matching cube (0, 2) at frame 5 no longer turns it into a stroke.
    rt.Run(7);
    EXPECT_TRUE(PlayerController::canMove);
    EXPECT_FALSE(Cube(0, 2)->hasColored);
    EXPECT_FALSE(Cube(1, 0)->hasColored);
    rt.Run(2);
}

TEST_F(Painting, EachPaintedCubeAppendsOnePairAndOneNodeInPaintingOrder) {
    // The fourth argument gives the model a cube that is painted from the start, so {1, 1} leads
    // the expected list although the drag does not touch it.
    AddAsset(0, ModelShape({3, 2}, 3, 0, {{1, 1}}));
    Open(0, false);
    const auto savedPairs = JsonData::ReadFromFile(SaveFile(1, 1))->listColoredObjectIndex;

    // Over another colour and over a painted cube nothing is added.
    Drag({{0, 1}, {0, 0}, {1, 0}, {0, 0}, {0, 2}});

    const std::vector<ColoredObjectIndex> expected{{1, 1}, {0, 1}, {0, 0}, {0, 2}};
    EXPECT_EQ(RecordPairs(), expected);
    ASSERT_EQ(game.player->coloredObject.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(game.player->coloredObject[i].Get(),
                  CubeNode(expected[i].parentSiblingIndex, expected[i].currentSiblingIndex))
            << "node " << i;
    }
    EXPECT_EQ(game.player->coloredObjectCount, 4);
    EXPECT_EQ(Model::currentData->listColorObject->at(0).listColored, (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(Cube(1, 0)->hasColored);
    EXPECT_NE(JsonData::ReadFromFile(SaveFile(1, 1))->listColoredObjectIndex, savedPairs)
        << "the finished stroke is written";
    EXPECT_EQ(JsonData::ReadFromFile(SaveFile(1, 1))->listColoredObjectIndex, expected);
}

TEST_F(Painting, TutorialStepsGatePaintingAndThePaintTutorialEvent) {
    // Six steps with two cubes each use up the 12 cubes. Steps that refuse painting leave their
    // pair blank, so the group does not finish and no change of colour disturbs the later cases.
    AddAsset(0, ModelShape({12}));
    auto* tutorial = rt.ActiveScene().CreateNode("Tutorial")->AddComponent<TutorialManager>();
    Open(0, false);
    rt.Run(2);  // the tutorial's check 0.05 s after the load has run: nothing to teach, Done
    Counter paintTutorial(PlayerController::CompletePaintTutorial);
    struct Case {
        TutorialStep step;
        bool paints;
        int raised;
    };
    const Case cases[] = {
        {TutorialStep::Zoom, false, 0},   {TutorialStep::MoveCam, false, 0},
        {TutorialStep::Rotate, false, 0}, {TutorialStep::Waiting, false, 0},
        {TutorialStep::Paint, true, 1},   {TutorialStep::Done, true, 0},
    };
    int cube = 0;
    for (const Case& c : cases) {
        tutorial->SetCurrentTutorialStep(c.step);
        const int before = paintTutorial.count;
        Drag({{0, cube}, {0, cube + 1}});
        EXPECT_EQ(Cube(0, cube)->hasColored, c.paints) << static_cast<int>(c.step);
        EXPECT_EQ(Cube(0, cube + 1)->hasColored, c.paints) << static_cast<int>(c.step);
        EXPECT_EQ(paintTutorial.count - before, c.raised) << static_cast<int>(c.step);
        cube += 2;
    }
    // A release in step Paint after a press that painted nothing raises nothing.
    tutorial->SetCurrentTutorialStep(TutorialStep::Paint);
    const int before = paintTutorial.count;
    // Cubes 8 and 9 were painted in the Paint case, the fifth, so this press lands on a cube with
    // nothing left to paint.
    Script("0 down 0 " + At(0, 8) + "\n5 up 0");
    rt.Run(8);
    EXPECT_EQ(paintTutorial.count, before);
}

TEST_F(Painting, CompletingAGroupSelectsTheNextColourAndShowsItsCount) {
    AddAsset(0, ModelShape({2, 3, 1}));
    // Set before Open, since opening already tints the number of colour 0 with it.
    game.player->selectColor = engine::Color(1, 0, 0, 1);
    std::vector<int> selected;
    // Subscribed before Open so that the selection made while opening is recorded: it is the first
    // 0 in the expected 0, 1, 0.
    const int token =
        PlayerController::ChangeCurrentColorEvent.Subscribe([&](int i) { selected.push_back(i); });
    Open(0, false);
    const auto& numbers = game.player->numberMaterials;
    EXPECT_EQ(game.player->currentColorIndex, 0);
    EXPECT_EQ(numbers[0]->color, game.player->selectColor);
    EXPECT_TRUE(remain->ActiveSelf());
    EXPECT_EQ(remainText->text, "2");

    Drag({{0, 0}, {0, 1}});
    EXPECT_EQ(game.player->currentColorIndex, 1);
    EXPECT_EQ(game.player->colorIndexRemain, (std::vector<int>{1, 2}));
    EXPECT_EQ(numbers[0]->color, engine::Color::White());
    EXPECT_EQ(numbers[1]->color, game.player->selectColor);
    EXPECT_EQ(remainText->text, "3");
    Drag({{1, 0}});
    EXPECT_EQ(remainText->text, "2") << "each paint refreshes the shown count";

    // The palette button of a finished colour selects it, hides the count and tints nothing.
    game.player->ChangeColorIndex(0, true, false);
    EXPECT_EQ(game.player->currentColorIndex, 0);
    EXPECT_FALSE(remain->ActiveSelf());
    EXPECT_EQ(numbers[0]->color, engine::Color::White());
    EXPECT_EQ(numbers[1]->color, engine::Color::White());
    // The callback writes to the local vector, so it has to leave the static event before the test
    // returns.
    PlayerController::ChangeCurrentColorEvent.Unsubscribe(token);
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 0}));
}

TEST_F(Painting, CompletingTheLastColourSavesHidesTheCountAndStartsTheRebuild) {
    AddAsset(0, ModelShape({1, 2}));
    Counter rebuild(PlayerController::RebuildModel);
    Counter complete(PlayerController::CompleteRebuild);
    Open(0, false);
    Drag({{0, 0}});
    // Scripted by hand, not with Drag, to know when the last cube takes its colour: at frame 5,
    // the last of the six frames run next, so the clock read after them gives the moment of
    // completion.
    Script(Down(0, 1, 0) + Move(5, 1, 1) + Up(6));
    rt.Run(6);
    const double completedAt = engine::Time::Now();
    rt.Run(2);

    const auto saved = JsonData::ReadFromFile(SaveFile(1, 1));
    ASSERT_TRUE(saved->listColoredObjectIndex);
    EXPECT_EQ(saved->listColoredObjectIndex->size(), 3u) << "saved at completion";
    EXPECT_FALSE(remain->ActiveSelf());
    EXPECT_TRUE(rt.RunUntil([&] { return rebuild.count > 0; }, 60));
    EXPECT_NEAR(engine::Time::Now() - completedAt, 0.75, 0.05);
    EXPECT_TRUE(game.player->hasRebuild);
    EXPECT_TRUE(rt.RunUntil([&] { return complete.count > 0; }, 20));
    EXPECT_EQ(rebuild.count, 1);

    // The remaining count goes 0.1 s after the last colour, and only while playing.
    game.player->FinishRebuild(true);
    rt.Run(2);
    for (const bool playing : {true, false}) {
        PlayerController::isPlay = playing;
        remain->SetActive(true);
        // With groups 0 and 1, index 2 is one past the last colour, which reaches the end of the
        // model without painting. Two frames (0.067 s) fall short of the 0.1 s wait, four (0.133
        // s) are past it, and the 30 after that outlast the 0.75 s before a rebuild.
        game.player->ChangeColorIndex(2, false, false);
        rt.Run(2);
        EXPECT_TRUE(remain->ActiveSelf());
        rt.Run(2);
        EXPECT_EQ(remain->ActiveSelf(), !playing) << playing;
        rt.Run(30);
        EXPECT_EQ(rebuild.count, 2) << "only the call while playing starts a rebuild";
        game.player->FinishRebuild(true);
        rt.Run(2);
    }
}

TEST_F(Painting, TheFirstBackPressDuringTheRebuildDoesNotSaveTheSecondDoes) {
    AddAsset(0, ModelShape({2}));
    Counter complete(PlayerController::CompleteRebuild);
    Counter end(PlayerController::EndRebuild);
    Counter exit(PlayerController::ExitPlayingMode);
    Open(0, false);
    Drag({{0, 0}, {0, 1}});
    ASSERT_TRUE(rt.RunUntil([&] { return complete.count > 0; }, 60));
    // Completion has already written the file, so it is deleted here: if it exists later, a back
    // press wrote it.
    std::filesystem::remove(SaveFile(1, 1));

    game.player->HandleBackBtn();
    rt.Run(1);
    EXPECT_FALSE(std::filesystem::exists(SaveFile(1, 1)));
    EXPECT_FALSE(game.player->hasRebuild);
    EXPECT_EQ(end.count, 1);
    EXPECT_TRUE(Root()->ActiveSelf());
    EXPECT_TRUE(PlayerController::isPlay);
    EXPECT_EQ(exit.count, 0);

    game.player->HandleBackBtn();
    EXPECT_TRUE(std::filesystem::exists(SaveFile(1, 1)));
    EXPECT_FALSE(Root()->ActiveSelf());
    EXPECT_FALSE(PlayerController::isPlay);
    EXPECT_EQ(exit.count, 1);
    EXPECT_TRUE(game.player->selectUI->ActiveSelf());
    EXPECT_FALSE(game.player->gameplayUI->ActiveSelf());
}

TEST_F(Painting, LeavingTheRebuildEarlyStopsTheReplay) {
    // Group 1 comes with its 40 cubes painted, so one stroke on group 0 finishes the model, and
    // the replay is still long enough to be interrupted after five frames.
    std::vector<ColoredObjectIndex> bottom;
    for (int i = 0; i < 40; ++i) {
        bottom.emplace_back(1, i);
    }
    AddAsset(0, ModelShape({1, 40}, 3, 0, bottom));
    std::vector<ColoredObjectIndex> saved;
    for (int i = 0; i < 20; ++i) {
        saved.emplace_back(0, i);
    }
    AddAsset(1, ModelShape({30}, 3, 0, saved));
    Counter rebuild(PlayerController::RebuildModel);
    Counter complete(PlayerController::CompleteRebuild);
    Counter end(PlayerController::EndRebuild);

    // Back during the replay: it stops where it is and the model stands as before.
    Open(0, false);
    Drag({{0, 0}});
    std::vector<bool> facesShown;
    for (int i = 0; i < 40; ++i) {
        facesShown.push_back(Cube(1, i)->faces->ActiveSelf());
    }
    ASSERT_TRUE(rt.RunUntil([&] { return rebuild.count == 1; }, 60));
    rt.Run(5);
    EXPECT_TRUE(game.player->IsReplaying());
    game.player->HandleBackBtn();
    EXPECT_FALSE(game.player->IsReplaying());
    rt.Run(60);
    EXPECT_EQ(complete.count, 0);
    EXPECT_EQ(end.count, 1);
    EXPECT_EQ(Group(1)->rebuildCount, 0);
    EXPECT_EQ(Group(1)->cubeCount, 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Cube(1, i)->faces->ActiveSelf(), facesShown[static_cast<std::size_t>(i)]) << i;
        EXPECT_FALSE(CubeNode(1, i)->GetComponent<engine::MeshRenderer>()->Enabled()) << i;
    }

    // Another model opened during the replay: the replay never touches its cubes.
    game.player->Complete();
    // Complete schedules another replay of the still finished model, so no new stroke is needed
    // and the count goes to 2.
    ASSERT_TRUE(rt.RunUntil([&] { return rebuild.count == 2; }, 60));
    rt.Run(5);
    Open(1, true);
    EXPECT_FALSE(game.player->hasRebuild);
    EXPECT_FALSE(game.player->completeUI->ActiveSelf());
    EXPECT_EQ(end.count, 1) << "changing the model raises no EndRebuild";
    rt.Run(60);
    EXPECT_EQ(complete.count, 0);
    // Group 0 is now the 30-cube group of the second model; equal counts and no queued rebuilds
    // mean the old replay did not carry over to it.
    EXPECT_EQ(Group(0)->cubeCount, Group(0)->originalCubeCount);
    EXPECT_TRUE(Group(0)->cubeRebuilds.empty());
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(CubeNode(0, i)->GetComponent<engine::MeshRenderer>()->Enabled()) << i;
    }
}

TEST_F(Painting, AModelOpenedWhileTheReplayWaitsToStartIsNotReplayed) {
    AddAsset(0, ModelShape({1}));
    AddAsset(1, ModelShape({5}, 3, 0, {{0, 0}, {0, 1}}));
    Counter rebuild(PlayerController::RebuildModel);
    Open(0, false);
    Drag({{0, 0}});
    // The stroke has finished model 0, but the 0.75 s wait is still on when model 1 opens. The 60
    // frames that follow are 2 s, well past the time the replay was due.
    Open(1, true);
    rt.Run(60);
    EXPECT_EQ(rebuild.count, 0);
    EXPECT_FALSE(game.player->hasRebuild);
    EXPECT_TRUE(Group(0)->cubeRebuilds.empty());
}

TEST_F(Painting, BackBeforeTheReplayStartsLeavesForTheCatalogueAndNothingReplays) {
    AddAsset(0, ModelShape({1, 1}));
    Counter rebuild(PlayerController::RebuildModel);
    Counter complete(PlayerController::CompleteRebuild);
    Open(0, false);
    Drag({{0, 0}});
    Drag({{1, 0}});
    ASSERT_TRUE(game.player->colorIndexRemain.empty());
    // One press is enough to leave here, unlike during the replay, where the first press just ends
    // the replay.
    game.player->HandleBackBtn();

    rt.Run(60);
    EXPECT_EQ(rebuild.count, 0);
    EXPECT_EQ(complete.count, 0);
    EXPECT_FALSE(game.player->hasRebuild);
    EXPECT_TRUE(game.player->selectUI->ActiveSelf());
    EXPECT_FALSE(game.player->gameplayUI->ActiveSelf());
    EXPECT_FALSE(Root()->ActiveSelf());
    EXPECT_EQ(JsonData::ReadFromFile(SaveFile(1, 1))->listColoredObjectIndex->size(), 2u);

    // Continuing the finished model shows it as it stands.
    game.player->ContinuePlaying();
    rt.Run(60);
    EXPECT_EQ(rebuild.count, 0);
    EXPECT_TRUE(Root()->ActiveSelf());
}

TEST_F(Painting, AModelOpenedAfterTheOpenOnesProgressWasDeletedHighlightsOnlyItsOwnColour) {
    AddAsset(0, ModelShape({1, 2}));
    AddAsset(1, ModelShape({2, 2}));
    game.player->selectColor = engine::Color(1, 0, 0, 1);
    Open(0, false);
    Drag({{0, 0}});
    const auto& numbers = game.player->numberMaterials;
    ASSERT_EQ(numbers[1]->color, game.player->selectColor);

    // The coloured view's delete confirmation, on the open model's cell.
    auto* cell = rt.ActiveScene().CreateNode("cell")->AddComponent<ModelCallBack>();
    cell->thisPackIndex = 0;
    cell->thisModelIndex = 0;
    ASSERT_TRUE(cell->Unlock());
    ASSERT_FALSE(game.player->hasCreateModel);

    // Number 1 is still tinted from the first model, whose colour 0 was finished. The new model
    // starts on colour 0, so a tint left on number 1 would show two selected colours at once.
    Open(1, false);
    EXPECT_EQ(numbers[0]->color, game.player->selectColor);
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i]->color, engine::Color::White()) << "number material " << i;
    }
}
