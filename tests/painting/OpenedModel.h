#pragma once
// A model opened in the small game scene and set up to the point of play: the asset built
// by BuildModelTemplate (with its level-of-detail structure), instantiated, registered as
// the current model and stepped through its set-up batches. Paint() paints a cube the way
// touch painting does, so tests of the groups see what play sees.
#include <gtest/gtest.h>

#include <cassert>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "game/GameScene.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/ModelTemplate.h"

struct OpenedModel : FreshRun {
    engine::Runtime rt{0.1};
    GameScene game;
    engine::Node* root = nullptr;

    void SetUp() override {
        FreshRun::SetUp();
        engine::Input::Reset();
        game.Build(rt.ActiveScene());
        game.manager->assistBottomPainting = false;
        rt.Step();
    }
    void TearDown() override {
        engine::Input::Reset();
        FreshRun::TearDown();
    }

    // Opens a model of the given group sizes (three faces per cube) and runs its set-up.
    engine::Node* Open(std::vector<int> cubesPerGroup) {
        Kelvane::ModelShape shape(std::move(cubesPerGroup), 3, 2);
        const auto asset = Kelvane::BuildModelTemplate(shape);
        root = rt.ActiveScene().Instantiate(*asset);
        Kelvane::PlayerController::currentModel = root;
        root->GetComponent<Kelvane::Model>()->SetupModelData();
        const bool ready = rt.RunUntil([this] { return rt.Tasks().RunningCount() == 0; }, 100);
        EXPECT_TRUE(ready) << "the set-up finishes";
        return root;
    }
    Kelvane::ColorController& Group(int g) const {
        auto* group = root->GetChild(static_cast<std::size_t>(g))->GetComponent<Kelvane::ColorController>();
        assert(group != nullptr);
        return *group;
    }
    engine::Node* CubeNode(int g, int c) const {
        return root->GetChild(static_cast<std::size_t>(g))->GetChild(static_cast<std::size_t>(c));
    }
    // What a qualifying touch does to the cube at (g, c), in the painting controller's order.
    void Paint(int g, int c) {
        engine::Node* cube = CubeNode(g, c);
        Kelvane::Model::currentData->listColoredObjectIndex->push_back({g, c});
        cube->GetComponent<Kelvane::CubeController>()->ActiveObject();
        Group(g).RemoveFromList(cube, false, true);
        game.player->coloredObject.emplace_back(cube);
        game.player->coloredObjectCount = static_cast<int>(game.player->coloredObject.size());
    }
    void PaintAll(int g) {
        const int cubes = Group(g).originalCubeCount;
        for (int c = 0; c < cubes; ++c) {
            Paint(g, c);
        }
    }
    // Selects colours as the ready step does: every group with cubes left, the first selected.
    void CountColors() {
        auto* player = game.player;
        player->colorIndexRemain.clear();
        for (std::size_t g = 0; g + 1 < root->ChildCount(); ++g) {
            if (!Group(static_cast<int>(g)).listCubeRemains.empty()) {
                player->colorIndexRemain.push_back(static_cast<int>(g));
            }
        }
        player->currentColorIndex = player->colorIndexRemain.empty() ? 0 : player->colorIndexRemain.front();
        player->currentColorObject = root->GetChild(static_cast<std::size_t>(player->currentColorIndex));
    }
    static void HoldFinger(bool down) {
        auto& touches = engine::Input::Current().touches;
        touches.clear();
        if (down) {
            touches.push_back(engine::Touch{});
        }
    }
};
