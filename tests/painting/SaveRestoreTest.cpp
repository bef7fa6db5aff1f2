/*
 * Checks that progress survives leaving and reopening a model, and when it reaches the disk. The
 * tests paint through the fixture and read the model's save file back, or write a record by hand
 * first, then open the model and compare the restored cubes and groups. Several delete the file
 * before an action, so that its presence afterwards shows that the action wrote it. Frame counts
 * matter: the fixture runs 30 frames per second and saves are spaced half a second apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "painting/PaintingScene.h"

using namespace Kelvane;

namespace {

using SaveRestore = PaintingFixture;

}  // namespace

TEST_F(SaveRestore, ReopeningRestoresThePaintedCubesInOrderAndCompletesFinishedGroups) {
    AddAsset(0, ModelShape({2, 3}));
    AddAsset(1, ModelShape({4}));
    Open(0, false);
    // The first drag finishes group 0 in reverse order and the second leaves group 1 with two of
    // its three cubes to paint, so one reopening covers a finished and an unfinished group.
    Drag({{0, 1}, {0, 0}});
    Drag({{1, 2}});
    game.player->HandleBackBtn();
    EXPECT_FALSE(PlayerController::isPlay);
    // Model 1 is opened in between so that model 0 has to be restored when it is opened again.
    Open(1, true);
    Open(0, true);

    const std::vector<std::pair<int, int>> order{{0, 1}, {0, 0}, {1, 2}};
    ASSERT_EQ(game.player->coloredObject.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(game.player->coloredObject[i].Get(), CubeNode(order[i].first, order[i].second)) << i;
    }
    EXPECT_TRUE(Group(0)->bePainted) << "a finished group is complete at once";
    EXPECT_TRUE(Cube(1, 2)->hasColored);
    EXPECT_FALSE(Cube(1, 1)->hasColored);
    EXPECT_EQ(Group(1)->listCubeRemains.size(), 2u);
    EXPECT_EQ(game.player->colorIndexRemain, (std::vector<int>{1}));
    EXPECT_EQ(game.player->currentColorIndex, 1);
    EXPECT_EQ(remainText->text, "2");
}

TEST_F(SaveRestore, ReopeningAFinishedModelSelectsColourZeroAndStartsNoRebuild) {
    AddAsset(0, ModelShape({1, 1}));
    AddAsset(1, ModelShape({4}));
    int rebuilds = 0;
    const int token = PlayerController::RebuildModel.Subscribe([&] { ++rebuilds; });
    Open(0, false);
    Drag({{0, 0}});
    Drag({{1, 0}});
    ASSERT_TRUE(rt.RunUntil([&] { return rebuilds == 1; }, 60));
    // The first back ends the running replay, the second saves and leaves.
    game.player->HandleBackBtn();
    game.player->HandleBackBtn();
    Open(1, true);
    Open(0, true);
    rt.Run(60);
    PlayerController::RebuildModel.Unsubscribe(token);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(game.player->currentColorIndex, 0);
    EXPECT_TRUE(game.player->colorIndexRemain.empty());
    EXPECT_FALSE(remain->ActiveSelf());
}

TEST_F(SaveRestore, ASavedPairOutsideTheModelIsWarnedAboutAndWrittenBack) {
    AddAsset(0, ModelShape({2}));
    auto record = std::make_shared<JsonData>();
    // Pair {5, 3} names a group the model does not have; {0, 1} is valid and matches the {1}
    // listed for colour 0 below.
    record->listColoredObjectIndex = std::vector<ColoredObjectIndex>{{5, 3}, {0, 1}};
    record->listColorObject = std::vector<ColoredObject>{ColoredObject({1}, 0, engine::Color::Clear()),
                                                         ColoredObject({}, 1, engine::Color::Clear())};
    ASSERT_TRUE(record->WriteToFile(SaveFile(1, 1)));
    engine::LogCapture log;
    Open(0, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Warning missing cube index"));
    Drag({{0, 0}});
    game.player->HandleBackBtn();
    game.player->HandleBackBtn();

    const auto saved = JsonData::ReadFromFile(SaveFile(1, 1));
    // The unusable pair keeps its place at the front, and the new cube is appended behind the
    // others.
    const std::vector<ColoredObjectIndex> expected{{5, 3}, {0, 1}, {0, 0}};
    EXPECT_EQ(saved->listColoredObjectIndex, expected);
}

TEST_F(SaveRestore, SaveGameWithDelayWritesAtMostOncePerHalfSecond) {
    AddAsset(0, ModelShape({3}));
    Open(0, false);
    const std::string file = SaveFile(1, 1);
    struct Call {
        int framesBefore;  // frames run before this call
        bool writes;
    };
    // 30 frames per second: calls at 0 s, 0.2 s, 0.6 s.
    const Call calls[] = {{0, true}, {6, false}, {12, true}};
    // The third call comes 0.4 s after the refused one but 0.6 s after the write, so a refused
    // call must not restart the half second.
    for (const Call& call : calls) {
        rt.Run(call.framesBefore);
        std::filesystem::remove(file);
        game.player->SaveGameWithDelay();
        EXPECT_EQ(std::filesystem::exists(file), call.writes) << call.framesBefore;
    }
}

namespace {

// The painted pairs in the model's file; none when there is no file.
std::vector<ColoredObjectIndex> SavedPairs(const std::string& file) {
    // The list is optional in a record; one without it reads as no pairs.
    return JsonData::ReadFromFile(file)->listColoredObjectIndex.value_or(std::vector<ColoredObjectIndex>{});
}

}  // namespace

TEST_F(SaveRestore, StrokesAreWrittenWhenTheyEndAtMostOncePerHalfSecondTheLastAlways) {
    AddAsset(0, ModelShape({6}));
    Open(0, false);
    const std::string file = SaveFile(1, 1);

    // Held on a cube: painted, and written at the release.
    Script(Down(0, 0, 0) + Up(10));
    // The release at frame 10 is still to come, and less than half a second has passed since the
    // cube was painted, so no write is due yet.
    rt.Run(9);
    ASSERT_TRUE(Cube(0, 0)->hasColored);
    EXPECT_FALSE(std::filesystem::exists(file));
    rt.Run(3);
    EXPECT_EQ(SavedPairs(file), (std::vector<ColoredObjectIndex>{{0, 0}})) << "written at the release";

    // The next stroke ends within 0.5 s of that write: it is written when the time is up.
    Drag({{0, 1}});
    EXPECT_EQ(SavedPairs(file).size(), 1u);
    rt.Run(15);
    EXPECT_EQ(SavedPairs(file), (std::vector<ColoredObjectIndex>{{0, 0}, {0, 1}}));

    // Once the time is up, a stroke is written as it ends again.
    rt.Run(15);
    Drag({{0, 2}});
    EXPECT_EQ(SavedPairs(file).size(), 3u);
    rt.Run(15);

    // A long stroke: what it paints is written half a second later, before it ends, and the
    // release then has nothing more to write.
    Script(Down(0, 0, 3) + Up(40));
    // The cube is painted within these nine frames and 15 more are half a second, so the timed
    // write falls before the release at frame 40. The last 20 frames reach 44 and so include the
    // release.
    rt.Run(9);
    ASSERT_TRUE(Cube(0, 3)->hasColored);
    EXPECT_EQ(SavedPairs(file).size(), 3u);
    rt.Run(15);
    EXPECT_EQ(SavedPairs(file).size(), 4u) << "still held";
    std::filesystem::remove(file);
    rt.Run(20);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SaveRestore, GoingToTheBackgroundOrQuittingWritesTheProgressNotYetSaved) {
    AddAsset(0, ModelShape({6}));
    Open(0, false);
    const std::string file = SaveFile(1, 1);
    Script(Down(0, 0, 0) + Move(8, 0, 1) + Move(11, 0, 2));
    rt.Run(6);
    ASSERT_TRUE(Cube(0, 0)->hasColored);
    rt.Pause(true);
    EXPECT_EQ(SavedPairs(file), (std::vector<ColoredObjectIndex>{{0, 0}})) << "a stroke still held";
    std::filesystem::remove(file);
    rt.Pause(false);
    rt.Pause(true);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing new to write";

    // Seven frames are shorter than half a second, so the two new cubes are still unsaved when
    // Quit comes.
    rt.Run(7);
    ASSERT_TRUE(Cube(0, 2)->hasColored);
    rt.Quit();
    EXPECT_EQ(SavedPairs(file), (std::vector<ColoredObjectIndex>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(SaveRestore, QuittingAfterLeavingTheModelWritesNothingMore) {
    AddAsset(0, ModelShape({6}));
    Open(0, false);
    Drag({{0, 0}});
    game.player->HandleBackBtn();
    const std::string file = SaveFile(1, 1);
    ASSERT_EQ(SavedPairs(file).size(), 1u);
    std::filesystem::remove(file);  // as the catalogue's delete does
    // 20 frames are 0.67 s, enough for a timed write left over from the stroke to come due;
    // neither it nor the quit may bring back deleted progress.
    rt.Run(20);
    rt.Quit();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SaveRestore, ARecordWithFewerEntriesThanTheModelIsPaddedAndItsGroupsPaint) {
    struct Case {
        const char* name;
        int entries;  // of the model's four root children (three groups and the ground)
    };
    const Case cases[] = {{"one group's entry", 1}, {"no ground entry", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddAsset(0, ModelShape({2, 2, 2}));
        AddAsset(1, ModelShape({1}));
        JsonData record;
        record.listColoredObjectIndex.emplace();
        record.listColorObject.emplace();
        for (int i = 0; i < c.entries; ++i) {
            record.listColorObject->emplace_back(std::vector<int>(), i, engine::Color::Clear());
        }
        ASSERT_TRUE(record.WriteToFile(SaveFile(1, 1)));
        engine::LogCapture log;
        Open(0, true);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the missing ones start unpainted"));
        EXPECT_EQ(Model::currentData->listColorObject->size(), 4u);
        // In the first case group 2 has no entry in the record, so painting it needs the padded
        // one; in the second its entry exists and just the ground's is missing.
        game.player->ChangeColorIndex(2, true, false);
        Drag({{2, 1}});
        ASSERT_TRUE(Cube(2, 1)->hasColored);
        game.player->HandleBackBtn();
        Open(1, true);
        Open(0, true);
        EXPECT_TRUE(Cube(2, 1)->hasColored);
        EXPECT_EQ(Group(2)->listCubeRemains.size(), 1u) << "the restored cube is painted again";
        std::filesystem::remove(SaveFile(1, 1));
    }
}
