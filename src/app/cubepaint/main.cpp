// cubepaint: the game. Reads the game configuration from the assets (config/game.json; a
// malformed file stops the start with its path and the problem), builds the game scene from
// it and opens the current selection's model.
//
// Usage: cubepaint [--headless] [--data-dir DIR] [--frames N] [--screenshot FRAME:PATH] ...
// (engine::AppOptions::Usage lists every option.)
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/platform/Application.h"
#include "game/GameConfig.h"
#include "game/GameSceneBuilder.h"

int main(int argc, char** argv) {
    std::string error;
    std::optional<Kelvane::GameConfig> config =
        Kelvane::GameConfig::Load(Kelvane::GameConfig::DefaultPath(), error);
    if (!config) {
        std::cerr << "cubepaint: " << error << "\n";
        return engine::kExitFailure;
    }
    auto shared = std::make_shared<const Kelvane::GameConfig>(std::move(*config));
    engine::AppConfig app;
    app.title = "Cubepaint";
    app.setup = [shared](engine::Runtime& runtime) {
        Kelvane::GameSceneBuilder::Register(runtime, shared);
        return std::string(Kelvane::GameSceneBuilder::kName);
    };
    return engine::Application::Main(argc, argv, std::move(app));
}
