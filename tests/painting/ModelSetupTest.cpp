/*
 * Follows a model from SetupModelData to the start of play. Two things are checked: the set-up
 * batches, which run one per frame from the root's last child (the ground) down to group 0 with at
 * most 200 children each, and the save record, which is written or restored within Open() before a
 * frame passes. StepBatch() finds out what a batch did by comparing the cubes' hasChangeColor
 * flags with those it has already reported. Readiness is counted through the static
 * CompleteLoadingModel event, so the fixture must unsubscribe before it goes away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameScene.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/ModelTemplate.h"

using namespace Kelvane;

namespace {

// The cubes one batch prepared: group sibling index and child range, or group -1 when the
// batch prepared nothing (the ground quad, an empty group, the empty tail of a full group).
struct Batch {
    int group = -1;
    int from = 0;
    // Exclusive: 0 to 200 means children 0 through 199.
    int to = 0;
    friend bool operator==(const Batch&, const Batch&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatched batch as,
// say, (2: 200-400).
void PrintTo(const Batch& b, std::ostream* os) {
    *os << "(" << b.group << ": " << b.from << "-" << b.to << ")";
}

struct ModelSetup : FreshRun {
    engine::Runtime rt{0.1};  // one frame per batch wait
    GameScene game;
    int readyCount = 0;
    int readyToken = 0;
    engine::Node* root = nullptr;
    std::vector<bool> prepared;  // per cube, flattened in tree order

    void SetUp() override {
        FreshRun::SetUp();
        game.Build(rt.ActiveScene());
        rt.Step();
        readyToken = GameManager::CompleteLoadingModel.Subscribe([this] { ++readyCount; });
    }
    void TearDown() override {
        GameManager::CompleteLoadingModel.Unsubscribe(readyToken);
        FreshRun::TearDown();
    }

    void Open(const ModelShape& shape) {
        const auto asset = BuildModelTemplate(shape);
        root = rt.ActiveScene().Instantiate(*asset);
        // The batches started here run in later frame steps, so a test can look at the state in
        // between.
        root->GetComponent<Model>()->SetupModelData();
    }
    CubeController* Cube(int group, int cube) const {
        auto* found = root->GetChild(static_cast<std::size_t>(group))
                          ->GetChild(static_cast<std::size_t>(cube))
                          ->GetComponent<CubeController>();
        assert(found != nullptr);
        return found;
    }
    // Steps one frame and reports the cubes that became prepared in it.
    Batch StepBatch() {
        rt.Step();
        Batch batch;
        // Stops before the last root child, which is the ground quad and not a group. Written as g
        // + 1 so that an empty root does not underflow the unsigned count.
        for (std::size_t g = 0; g + 1 < root->ChildCount(); ++g) {
            const engine::Node* group = root->GetChild(g);
            for (std::size_t c = 0; c < group->ChildCount(); ++c) {
                auto* cube = group->GetChild(c)->GetComponent<CubeController>();
                // IsKnown() has to come last: it records what it is asked about, so asking for a
                // cube not yet prepared would hide that cube from later batches.
                if (cube == nullptr || !cube->hasChangeColor || IsKnown(g, c)) {
                    continue;
                }
                if (batch.group < 0) {
                    // The first new cube sets the group and the start; later ones only push the
                    // end. New cubes 200 to 399 of group 2 give {2, 200, 400}.
                    batch = Batch{static_cast<int>(g), static_cast<int>(c), static_cast<int>(c)};
                }
                EXPECT_EQ(batch.group, static_cast<int>(g)) << "one batch spans one group";
                batch.to = static_cast<int>(c) + 1;
            }
        }
        if (batch.group < 0) {
            batch = Batch{};
        }
        return batch;
    }
    bool IsKnown(std::size_t g, std::size_t c) {
        // The colon keeps pairs apart: group 1, cube 11 is 1:11 and group 11, cube 1 is 11:1. Keys
        // stay for the whole test, so StepBatch() suits one model per test.
        const std::string key = std::to_string(g) + ":" + std::to_string(c);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            return true;
        }
        seen.push_back(key);
        return false;
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(ModelSetup, BatchesRunGroundFirstThenGroupsFromTheHighestIndexAndStartOnce) {
    Open(ModelShape({150, 200, 450}));
    const std::vector<Batch> expected{
        {},             // the ground quad
        {2, 0, 200},    // 450 children: three batches
        {2, 200, 400},  //
        {2, 400, 450},  //
        {1, 0, 200},    // exactly 200 children: a second, empty batch
        {},             //
        {0, 0, 150},    // 150 children: one batch
    };
    // The check before the seventh step and the one after the loop pin the start to the very frame
    // of the last batch.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readyCount, 0) << "not ready before batch " << i;
        EXPECT_EQ(StepBatch(), expected[i]) << "batch " << i;
    }
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(game.manager->GetGameState(), GameState::Playing);
    EXPECT_FALSE(game.loading->isShowing);
    rt.Run(20);
    EXPECT_EQ(readyCount, 1) << "StartGame runs exactly once";
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST_F(ModelSetup, EmptyGroupsAndTrailingNonCubeChildrenTakeTheirBatchesAndAreSkipped) {
    Open(ModelShape({3, 0}, 3, 2));
    EXPECT_EQ(StepBatch(), Batch{});           // ground
    EXPECT_EQ(StepBatch(), Batch{});           // group 1: two trailing nodes only
    EXPECT_EQ(StepBatch(), (Batch{0, 0, 3}));  // group 0: three cubes, then two trailing nodes
    EXPECT_EQ(readyCount, 1);
}

TEST_F(ModelSetup, DestroyingTheRootWhileBatchesRunStopsThem) {
    Open(ModelShape({450, 450}));
    // Gets through the ground and the first 200 cubes of group 1, leaving the set-up unfinished.
    rt.Run(2);
    engine::Destroy(root);
    rt.Run(30);
    EXPECT_EQ(readyCount, 0);
    EXPECT_EQ(game.manager->GetGameState(), GameState::Prepare);
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST_F(ModelSetup, ASecondModelWhilePlayingContinuesThePlayScreen) {
    engine::Node* gameplay = rt.ActiveScene().CreateNode("gameplayUI");
    gameplay->SetActive(false);
    engine::Node* select = rt.ActiveScene().CreateNode("selectUI");
    game.player->gameplayUI = gameplay;
    game.player->selectUI = select;
    // Play starts before the subscription below, so stateChanges counts only what happens from
    // there on.
    game.manager->StartGame();
    game.loading->Show();
    CharacterSelectManager::hasSelect = true;
    int stateChanges = 0;
    const int token = GameManager::GameStateChanged.Subscribe([&](GameState, GameState) { ++stateChanges; });

    Open(ModelShape({5}));
    // Two batches, ground and group 0, plus a frame to spare.
    rt.Run(3);
    GameManager::GameStateChanged.Unsubscribe(token);
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_TRUE(PlayerController::isPlay);
    EXPECT_FALSE(game.loading->isShowing);
    EXPECT_FALSE(CharacterSelectManager::hasSelect);
    EXPECT_TRUE(gameplay->ActiveSelf());
    EXPECT_FALSE(select->ActiveSelf());
}

TEST_F(ModelSetup, FirstOpeningPaintsTheBottomCubesAndSavesAtOnce) {
    CharacterManager::SetCurrentCharacterPackIndex(1);
    // Both indices count from zero while the record counts from one, hence model 3 and pack 2
    // below.
    CharacterManager::SetCurrentCharacterIndex(2);
    // Not in tree order, so the checks can tell that painting order is kept: group 1 lists {2, 0},
    // not {0, 2}.
    const std::vector<ColoredObjectIndex> bottom{{1, 2}, {0, 0}, {1, 0}};
    Open(ModelShape({2, 3}, 3, 0, bottom));

    const auto saved = JsonData::ReadFromFile(SaveFile(3, 2));
    ASSERT_TRUE(saved->listColoredObjectIndex);
    EXPECT_EQ(*saved->listColoredObjectIndex, bottom);
    EXPECT_EQ(saved->modelIndex, 3);
    EXPECT_EQ(saved->packModelIndex, 2);
    ASSERT_EQ(saved->listColorObject->size(), 3u) << "one entry per root child, ground included";
    EXPECT_EQ(saved->listColorObject->at(1).listColored, (std::vector<int>{2, 0}));
    EXPECT_EQ(saved->listColorObject->at(0).listColored, (std::vector<int>{0}));
    ASSERT_EQ(game.player->coloredObject.size(), 3u);
    EXPECT_EQ(game.player->coloredObject[0].Get(), Cube(1, 2)->GetNode());
    EXPECT_TRUE(Cube(1, 2)->hasColored);
    EXPECT_TRUE(Cube(1, 2)->faces->ActiveSelf());
}

TEST_F(ModelSetup, WithoutAssistOrBottomCubesNothingIsWrittenOnOpening) {
    game.manager->assistBottomPainting = false;
    Open(ModelShape({2}, 3, 0, {{0, 1}}));
    EXPECT_FALSE(std::filesystem::exists(SaveFile(1, 1)));
    EXPECT_FALSE(Cube(0, 1)->hasColored);
    // The other half: assist is on, but the shape names no bottom cubes.
    game.manager->assistBottomPainting = true;
    Open(ModelShape({2}));
    EXPECT_FALSE(std::filesystem::exists(SaveFile(1, 1)));
    EXPECT_TRUE(Model::currentData->listColoredObjectIndex->empty());
}

TEST_F(ModelSetup, ReopeningRestoresPaintedCubesInOrderAndCompletesFullGroups) {
    Open(ModelShape({2, 3}, 3, 0, {{1, 2}, {0, 0}, {0, 1}}));
    engine::Destroy(root);
    rt.Step();

    engine::LogCapture log;
    // Drops the record in memory, so the second opening depends on the saved file.
    Model::currentData.reset();
    Open(ModelShape({2, 3}, 3, 0, {{1, 2}, {0, 0}, {0, 1}}));
    // Three and not six: the first opening's entries do not linger in the list.
    ASSERT_EQ(game.player->coloredObject.size(), 3u);
    EXPECT_EQ(game.player->coloredObject[0].Get(), Cube(1, 2)->GetNode());
    EXPECT_EQ(game.player->coloredObject[2].Get(), Cube(0, 1)->GetNode());
    EXPECT_TRUE(Cube(1, 2)->hasColored);
    EXPECT_FALSE(Cube(1, 1)->hasColored);
    auto* full = root->GetChild(0)->GetComponent<ColorController>();
    auto* partial = root->GetChild(1)->GetComponent<ColorController>();
    assert(full != nullptr && partial != nullptr);
    EXPECT_TRUE(full->bePainted);
    EXPECT_TRUE(full->listCubeRemains.empty());
    EXPECT_FALSE(partial->bePainted);
    // Only cube 2 of three is painted here, while group 0 has both of its two.
    EXPECT_EQ(partial->listCubeRemains.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(ModelSetup, SavedPairOutsideTheModelIsSkippedWithAWarningAndKept) {
    auto record = std::make_shared<JsonData>();
    // The model has one group plus the ground, so {5, 3} points nowhere, while {0, 1} is its
    // second cube.
    record->listColoredObjectIndex = std::vector<ColoredObjectIndex>{{5, 3}, {0, 1}};
    record->listColorObject = std::vector<ColoredObject>{ColoredObject({1}, 0, engine::Color::Clear()),
                                                         ColoredObject({}, 1, engine::Color::Clear())};
    ASSERT_TRUE(record->WriteToFile(SaveFile(1, 1)));
    engine::LogCapture log;
    Open(ModelShape({2}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Warning missing cube index"));
    EXPECT_EQ(Model::currentData->listColoredObjectIndex->size(), 2u);
    EXPECT_TRUE(Cube(0, 1)->hasColored);
    EXPECT_EQ(game.player->coloredObject.size(), 1u);
}
