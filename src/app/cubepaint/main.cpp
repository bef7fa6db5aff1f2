// cubepaint: the game. Reads the game configuration from the assets (config/game.json; a
// malformed file stops the start with its path and the problem), builds the game scene from
// it and opens the current selection's model.
//
// Models load by resource path from the converted assets the build writes under the
// application data folder (models/<pack>/<name>.model); a missing or bad one is logged with
// its path and the model does not open.
//
// A headless run (--headless) exits with status 1 when no model became playable in the
// frames it ran.
//
// Usage: cubepaint [--headless] [--data-dir DIR] [--frames N] [--screenshot FRAME:PATH] ...
// (engine::AppOptions::Usage lists every option.)
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/GameSceneBuilder.h"
#include "voxelizer/ModelLibrary.h"

using namespace Kelvane;

namespace {

// Model assets are the converted files in the application data folder (ModelLibrary).
GameSceneBuilder::LoaderFactory ConvertedModels() {
    return [](const ModelMaterials& materials) -> PlayerController::ModelAssetLoader {
        ModelTreeMaterials tree;
        tree.model = materials;
        return ModelLibrary::Loader(
            std::make_shared<ModelLibrary>(engine::FileSystem::ApplicationDataPath(), std::move(tree)));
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
        GameSceneBuilder::Register(runtime, shared, ConvertedModels());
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
