// cubepaint: the game. Reads the game configuration from the assets (config/game.json; a
// malformed file stops the start with its path and the problem), builds the game scene from
// it and opens the current selection's model.
//
// Converted model assets cannot be loaded into the scene yet, so every resource path opens
// the same model made in code (ModelTemplate), drawn with the scene's number materials; the
// log says so once per path.
//
// A headless run (--headless) exits with status 1 when no model became playable in the
// frames it ran.
//
// Usage: cubepaint [--headless] [--data-dir DIR] [--frames N] [--screenshot FRAME:PATH] ...
// (engine::AppOptions::Usage lists every option.)
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/GameSceneBuilder.h"
#include "painting/ModelTemplate.h"

using namespace Kelvane;

namespace {

GameSceneBuilder::LoaderFactory StandInModels() {
    return [](const ModelMaterials& materials) -> PlayerController::ModelAssetLoader {
        auto asset = std::make_shared<std::shared_ptr<engine::Node>>();
        auto reported = std::make_shared<std::set<std::string>>();
        return [materials, asset, reported](const std::string& path) -> const engine::Node* {
            if (reported->insert(path).second) {
                engine::Log::Info("Model \"" + path +
                                  "\": converted assets do not load yet; opening the model made in code");
            }
            if (!*asset) {
                ModelShape shape({180, 240, 410, 95, 620, 333, 205, 150, 512, 77, 260, 199}, 3, 2,
                                 {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {4, 3}});
                shape.name = "Demo";
                shape.numberMaterials = materials.numberMaterials;
                shape.farMaterial = materials.farViewMaterials.front();
                *asset = BuildModelTemplate(shape, materials.colorMaterial);
            }
            return asset->get();
        };
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<GameConfig> config = GameConfig::Load(GameConfig::DefaultPath(), error);
    if (!config) {
        std::cerr << "cubepaint: " << error << "\n";
        return engine::kExitFailure;
    }
    auto shared = std::make_shared<const GameConfig>(std::move(*config));
    auto reachedPlaying = std::make_shared<bool>(false);
    engine::AppConfig app;
    app.title = "Cubepaint";
    app.setup = [shared, reachedPlaying](engine::Runtime& runtime) {
        GameSceneBuilder::Register(runtime, shared, StandInModels());
        GameManager::GameStateChanged.Subscribe([reachedPlaying](GameState now, GameState) {
            *reachedPlaying = *reachedPlaying || now == GameState::Playing;
        });
        return std::string(GameSceneBuilder::kName);
    };
    const int code = engine::Application::Main(argc, argv, std::move(app));
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        headless = headless || std::string_view(argv[i]) == "--headless";
    }
    if (code == engine::kExitOk && headless && !*reachedPlaying) {
        std::cerr << "cubepaint: no model became playable\n";
        return engine::kExitFailure;
    }
    return code;
}
