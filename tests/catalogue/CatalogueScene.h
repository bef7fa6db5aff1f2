#pragma once
// The game scene built from a configuration of packs of the given sizes (pack p is "P<p+1>"
// with models "m<p>_<m>", resource prefix "p<p>/"), each model with its own one-colour
// screenShot picture, on a fresh run. Every model asset is a small code-made model; `loads`
// counts how often an asset was asked for. Taps are button clicks, as the event system
// makes them.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/TakeScreenShot.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/CatalogueCells.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "painting/ModelTemplate.h"
#include "persistence/DataController.h"

struct CatalogueScene : FreshRun {
    std::unique_ptr<engine::Runtime> runtime;
    std::string appData;
    std::string previousAppData;
    std::map<std::string, std::unique_ptr<engine::Node>> assets;
    int loads = 0;
    std::set<std::string> missing;  // resource paths with no asset
    bool startScene = true;         // Build runs the first frame, in which the lists fill

    void SetUp() override {
        FreshRun::SetUp();
        previousAppData = engine::FileSystem::ApplicationDataPath();
        appData = dir + "_app";
        std::filesystem::remove_all(appData);
        std::filesystem::create_directories(appData);
        // The scene's sounds come from the game's own assets.
        if (std::filesystem::exists(previousAppData + "/sounds")) {
            std::filesystem::create_directory_symlink(previousAppData + "/sounds", appData + "/sounds");
        }
        engine::FileSystem::SetApplicationDataPath(appData);
    }
    void TearDown() override {
        runtime.reset();
        Kelvane::PlayerController::currentModel.Reset();
        engine::FileSystem::SetApplicationDataPath(previousAppData);
        std::filesystem::remove_all(appData);
        FreshRun::TearDown();
    }

    static engine::TexturePtr Picture(engine::Color color, int side = 4) {
        auto texture = std::make_shared<engine::Texture>(side, side, engine::TextureFormat::RGB8);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                texture->SetPixel(x, y, color);
            }
        }
        return texture;
    }
    // A progress thumbnail on disk, where the game reads it.
    static void WriteThumbnail(int pack, int model, engine::Color color) {
        const std::string path = Kelvane::ThumbnailReadPath(pack, model);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::SavePng(*Picture(color), path));
    }
    // Without a renderer nothing is captured: the main camera's capture is taken away, and
    // what a capture leaves behind (the thumbnail file, the catalogue's latest capture)
    // stands in for it at the next save.
    static void CapturedAs(int pack, int model, engine::Color color) {
        if (auto* shot = engine::Camera::Main()->GetNode()->GetComponent<Kelvane::TakeScreenShot>()) {
            engine::DestroyImmediate(shot);
        }
        WriteThumbnail(pack, model, color);
        Kelvane::CharacterSelectManager::Instance->currentTexture = Picture(color);
    }
    static std::string SavePath(int pack, int model) {
        return *Kelvane::DataController::GetSaveDataFilePath(model + 1, pack + 1);
    }

    // Builds and starts the scene; `isFree(pack, model)` decides which models are free.
    void Build(
        const std::vector<int>& packSizes, int spriteLoadLimit = 1,
        const std::function<bool(int, int)>& isFree = [](int, int) { return true; }) {
        std::string packs;
        for (std::size_t p = 0; p < packSizes.size(); ++p) {
            std::string models;
            for (int m = 0; m < packSizes[p]; ++m) {
                const std::string name = "m" + std::to_string(p) + "_" + std::to_string(m);
                const float shade = 0.1f * static_cast<float>(m + 1);
                ASSERT_TRUE(engine::SavePng(*Picture(engine::Color(shade, 0.5f, 0.5f, 1.0f)),
                                            appData + "/" + name + ".png"));
                models += std::string(m > 0 ? "," : "") + R"({"modelName": ")" + name +
                          R"(", "screenShot": ")" + name + R"(.png", "isFree": )" +
                          (isFree(static_cast<int>(p), m) ? "true" : "false") + "}";
            }
            packs += std::string(p > 0 ? "," : "") + R"({"packName": "P)" + std::to_string(p + 1) +
                     R"(", "resourcesPath": "p)" + std::to_string(p) + R"(/", "charactersInPack": [)" +
                     models + "]}";
        }
        std::string error;
        auto config = Kelvane::GameConfig::Parse(
            R"({"gameManager": {"spriteLoadLimit": )" + std::to_string(spriteLoadLimit) +
                R"(}, "characterManager": {"characterPacks": [)" + packs + "]}}",
            "catalogue.json", error);
        ASSERT_TRUE(config) << error;
        runtime = std::make_unique<engine::Runtime>(0.1);
        Kelvane::GameSceneBuilder::Register(
            *runtime, std::make_shared<const Kelvane::GameConfig>(std::move(*config)),
            [this](const Kelvane::ModelMaterials&) {
                return [this](const std::string& path) -> const engine::Node* {
                    ++loads;
                    if (missing.contains(path)) {
                        return nullptr;
                    }
                    auto& asset = assets[path];
                    if (!asset) {
                        asset = Kelvane::BuildModelTemplate(Kelvane::ModelShape({2, 2}));
                    }
                    return asset.get();
                };
            });
        runtime->LoadSceneNow(Kelvane::GameSceneBuilder::kName);
        if (startScene) {
            runtime->Step();
        }
    }

    Kelvane::PlayerController& Player() const { return *Kelvane::GameManager::Instance->playerController; }
    static const Kelvane::ModelInPack& ModelAt(int pack, int model) {
        return Kelvane::CharacterManager::Instance->characterPacks[static_cast<std::size_t>(pack)]
            .charactersInPack[static_cast<std::size_t>(model)];
    }
    static std::pair<int, int> Shows(const Kelvane::ModelCallBack& cell) {
        return {cell.thisPackIndex, cell.thisModelIndex};
    }
    static engine::SpritePtr PictureOf(const Kelvane::ModelCallBack& cell) { return cell.modelImg->sprite; }
    // The visible cells of a list, in index order.
    static std::vector<Kelvane::ModelCallBack*> Cells(int key) {
        std::vector<Kelvane::ModelCallBack*> cells;
        for (int index : CatalogueList(key)->VisibleIndices()) {
            cells.push_back(CatalogueCell(key, index));
        }
        return cells;
    }
    // Taps a cell and runs until its model is playable.
    void Open(Kelvane::ModelCallBack* cell) {
        ASSERT_NE(cell, nullptr);
        cell->btnComponent->Click();
        ASSERT_TRUE(runtime->RunUntil([] { return Kelvane::PlayerController::isPlay; }, 100));
    }
    // The back button, then a frame.
    void Leave() {
        Player().HandleBackBtn();
        runtime->Step();
    }
};
