#include <gtest/gtest.h>

#include <map>

#include "engine/core/MeshRenderer.h"
#include "painting/OpenedModel.h"

using namespace Kelvane;

namespace {

// The nodes of a tree whose renderer draws (enabled, active in the hierarchy), and the
// level each level-of-detail group is forced to.
using DrawState = std::map<const engine::Node*, int>;

void Record(const engine::Node& node, DrawState& state) {
    if (!node.ActiveSelf()) {
        return;
    }
    if (const auto* renderer = node.GetComponent<engine::MeshRenderer>(); renderer && renderer->Enabled()) {
        state[&node] = -1;
    }
    if (const auto* lod = node.GetComponent<engine::LODGroup>(); lod && lod->Enabled()) {
        state[&node] = lod->ForcedLOD();
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Record(*node.GetChild(i), state);
    }
}

struct GroupRebuild : OpenedModel {
    // Replays the painted cubes [from, to) of the painting controller's list.
    void Replay(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            engine::Node* cube = game.player->coloredObject[i].Get();
            cube->Parent()->GetComponent<ColorController>()->RebuildCube(cube);
        }
    }
    // Every node that draws something, as the renderer would collect it.
    int Drawing(const engine::Node& node) const {
        if (!node.ActiveSelf()) {
            return 0;
        }
        const auto* renderer = node.GetComponent<engine::MeshRenderer>();
        int n = renderer != nullptr && renderer->Enabled() ? 1 : 0;
        for (std::size_t i = 0; i < node.ChildCount(); ++i) {
            n += Drawing(*node.GetChild(i));
        }
        return n;
    }
    DrawState State() const {
        DrawState state;
        Record(*root, state);
        return state;
    }
};

}  // namespace

TEST_F(GroupRebuild, GroupsReplayInBatchesOf150AndSwitchToTheirMeshAfterTheLastCube) {
    Open({300, 149});
    PaintAll(1);
    PaintAll(0);
    rt.Step();
    const std::vector<int> remain = game.player->colorIndexRemain;
    const int selected = game.player->currentColorIndex;

    PlayerController::RebuildModel.Raise();
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        if (auto* r = root->GetChild(i)->GetComponent<engine::MeshRenderer>()) {
            r->SetEnabled(false);  // the painting controller's part of the start
        }
    }
    EXPECT_EQ(Drawing(*root), 0) << "the whole model vanishes";

    ColorController& big = Group(0);
    ColorController& small = Group(1);
    struct Step {
        std::size_t replayed;  // cubes of the replay list so far (group 1 first, then group 0)
        std::size_t merges;
        bool smallDone;
        bool bigDone;
    };
    const std::vector<Step> steps{
        {148, 0, false, false},      {149, 0, true, false},       {149 + 149, 0, true, false},
        {149 + 150, 1, true, false}, {149 + 299, 1, true, false}, {149 + 300, 2, true, true},
    };
    std::size_t done = 0;
    for (const Step& step : steps) {
        Replay(done, step.replayed);
        done = step.replayed;
        EXPECT_EQ(game.player->objectCombineMeshs.size(), step.merges) << "after " << done;
        EXPECT_EQ(small.GetNode()->GetComponent<engine::MeshRenderer>()->Enabled(), step.smallDone) << done;
        EXPECT_EQ(big.GetNode()->GetComponent<engine::MeshRenderer>()->Enabled(), step.bigDone) << done;
    }
    for (const auto& merged : game.player->objectCombineMeshs) {
        EXPECT_EQ(merged->GetComponent<engine::MeshFilter>()->mesh->positions.size(), 150u * 24)
            << "full cubes";
        EXPECT_EQ(merged->Parent(), big.GetNode());
    }
    EXPECT_EQ(big.cubeCount, big.originalCubeCount);
    EXPECT_TRUE(big.cubeRebuilds.empty());
    EXPECT_EQ(Drawing(*root), 2) << "each group as its own mesh";
    EXPECT_EQ(game.player->colorIndexRemain, remain) << "the replay leaves the selection alone";
    EXPECT_EQ(game.player->currentColorIndex, selected);
}

TEST_F(GroupRebuild, LeavingBeforeTheLastCubeRestoresTheGroupsAndLaterCubesChangeNothing) {
    game.manager->countCombineMesh = 20;
    Open({200, 30});
    for (int c = 0; c < 180; ++c) {
        Paint(0, c);
    }
    PaintAll(1);
    for (int c = 180; c < 190; ++c) {
        Paint(0, c);  // waiting for the next merge: their face quads draw them
    }
    rt.Step();
    ASSERT_FALSE(Group(0).tempMeshObjects.empty());
    const DrawState before = State();

    PlayerController::RebuildModel.Raise();
    Replay(0, 160);  // mid-way: one batch merged, group 0 halfway
    ASSERT_EQ(game.player->objectCombineMeshs.size(), 1u);
    PlayerController::EndRebuild.Raise();
    for (const auto& merged : game.player->objectCombineMeshs) {
        engine::Destroy(merged.Get());  // the painting controller's part of leaving
    }
    rt.Step();

    const DrawState after = State();
    EXPECT_EQ(after, before) << "every node draws as it did before the rebuild";
    EXPECT_EQ(Group(0).cubeCount, Group(0).originalCubeCount);
    EXPECT_EQ(Group(0).rebuildCount, 0);
    EXPECT_TRUE(Group(0).cubeRebuilds.empty());

    // A replay still walking its list after the rebuild ended acts on nothing, nor on the
    // groups of a model opened afterwards.
    Replay(160, game.player->coloredObject.size());
    EXPECT_EQ(State(), before);
    engine::Destroy(root);
    rt.Step();
    Open({200, 30});
    const DrawState fresh = State();
    for (std::size_t i = 0; i < 50; ++i) {
        engine::Node* cube = CubeNode(0, static_cast<int>(i));
        Group(0).RebuildCube(cube);
    }
    EXPECT_EQ(State(), fresh);
    EXPECT_EQ(Group(0).cubeCount, Group(0).originalCubeCount);
}
