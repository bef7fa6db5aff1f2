#pragma once
// A small game scene for tests: the game manager, the painting controller with its shared
// colour material and loading overlay, the pack list and the save store, on a fresh
// persistent data folder. Static game state is reset so every test starts as a fresh run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "painting/Model.h"
#include "painting/PlayerController.h"

struct GameScene {
    Kelvane::GameManager* manager = nullptr;
    Kelvane::PlayerController* player = nullptr;
    Kelvane::LoadingUIController* loading = nullptr;

    // Builds the scene's nodes; `speedRebuildModel` is the configured cubes per second.
    void Build(engine::Scene& scene, float speedRebuildModel = 1000) {
        engine::Node* gm = scene.CreateNode("GameManager");
        gm->SetActive(false);
        manager = gm->AddComponent<Kelvane::GameManager>();
        manager->speedRebuildModel = speedRebuildModel;
        gm->SetActive(true);
        engine::Node* overlay = scene.CreateNode("LoadingUI");
        engine::Node* container = overlay->CreateChild("container");
        overlay->SetActive(false);
        loading = overlay->AddComponent<Kelvane::LoadingUIController>();
        loading->container = container;
        overlay->SetActive(true);
        player = scene.CreateNode("PlayerController")->AddComponent<Kelvane::PlayerController>();
        player->colorMaterial = engine::Material::Create("color", engine::Color::White(), nullptr);
        player->loadingUIController = loading;
        manager->playerController = player;
        scene.CreateNode("CharacterManager")->AddComponent<Kelvane::CharacterManager>();
    }
};

// A fresh run: temporary data folder, static game state back to its start values.
struct FreshRun : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = ::testing::TempDir() + "cubepaint_run_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
        engine::Preferences::Reload();
        Kelvane::GameManager::isRestart = false;
        Kelvane::GameManager::SetGameCount(0);
        Kelvane::Model::currentData.reset();
        Kelvane::PlayerController::isPlay = false;
        Kelvane::PlayerController::currentModel.Reset();
        Kelvane::CharacterSelectManager::hasSelect = false;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string SaveFile(int model, int pack) const {
        return dir + "/Resources/Data/savedata" + std::to_string(model) + "PACK" + std::to_string(pack) +
               ".json";
    }
};
