// cubepaint: the game. Reads the game configuration from the assets (config/game.json; a
// malformed file stops the start with its path and the problem), builds the game scene from
// it and starts on the catalogue.
//
// Models load by resource path from the converted assets the build writes under the
// application data folder (models/<pack>/<name>.model); a missing or bad one is logged with
// its path and the model does not open.
//
// A headless run (--headless) with --model or --autoplay exits with status 1 when no model
// became playable in the frames it ran.
//
// --autoplay: the game plays the open model to the end by itself (Autoplay.h), leaves it
// with the back button, prints what it did and exits; status 1 when it could not finish.
// --autoplay-shots DIR also writes its screenshots (far, zoomed, half painted, rebuild).
//
// Escape (the back key) acts as the back button while a model is open and quits otherwise.
//
// --model PACK:MODEL opens that model (counted from 1, as in the save files) at start, by
// choosing its cell in the catalogue's all-models list; --autoplay without it opens the
// current selection that way.
//
// Usage: cubepaint [--autoplay [--autoplay-shots DIR]] [--model P:M] [--headless] [--data-dir DIR]
//                  [--frames N] [--screenshot FRAME:PATH] ...
// (engine::AppOptions::Usage lists the options after the game's own.)
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Autoplay.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelCallBack.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/ScrollList.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/GameSceneBuilder.h"
#include "painting/PlayerController.h"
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

// Chooses the current selection's cell in the all-models list once the list has bound its
// first cells; false until then.
bool ChooseCurrentCell() {
    const CharacterSelectManager* screen = CharacterSelectManager::Instance;
    const CharacterManager* packs = CharacterManager::Instance;
    engine::Node* all = screen != nullptr ? screen->allModelScroll.Get() : nullptr;
    auto* list = all != nullptr ? all->GetComponent<engine::ScrollList>() : nullptr;
    if (list == nullptr || packs == nullptr || list->HighestBoundIndex() < 0) {
        return false;
    }
    const int pack = CharacterManager::CurrentCharacterPackIndex();
    int index = CharacterManager::CurrentCharacterIndex();
    for (int p = 0; p < pack && static_cast<std::size_t>(p) < packs->characterPacks.size(); ++p) {
        index += static_cast<int>(packs->characterPacks[static_cast<std::size_t>(p)].charactersInPack.size());
    }
    list->RefillCells(index);
    engine::Node* cell = list->CellAt(index);
    if (auto* model = cell != nullptr ? cell->GetComponent<ModelCallBack>() : nullptr) {
        model->SelectModel();
    } else {
        engine::Log::Error("The chosen model has no cell in the catalogue");
    }
    return true;
}

struct GameOptions {
    bool autoplay = false;
    int pack = 0;  // --model PACK:MODEL, counted from 1; 0: the current selection
    int model = 0;
    std::string autoplayShots;
    std::vector<const char*> engineArgs;  // everything else, for engine::Application
    std::string error;
};

GameOptions ParseGameOptions(int argc, char** argv) {
    GameOptions options;
    options.engineArgs.push_back(argc > 0 ? argv[0] : "cubepaint");
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--autoplay-shots") {
            if (i + 1 >= argc) {
                options.error = "--autoplay-shots needs a folder";
            } else {
                options.autoplayShots = argv[++i];
            }
        } else if (arg == "--model") {
            if (i + 1 >= argc || std::sscanf(argv[i + 1], "%d:%d", &options.pack, &options.model) != 2 ||
                options.pack < 1 || options.model < 1) {
                options.error = "--model needs PACK:MODEL, both counted from 1";
            }
            ++i;
        } else if (arg.starts_with("--autoplay-shots=")) {
            options.autoplayShots = std::string(arg.substr(arg.find('=') + 1));
        } else {
            if (arg == "--help") {
                std::cout << "Game options:\n"
                             "  --autoplay              play the open model to the end, then exit\n"
                             "  --autoplay-shots DIR    with --autoplay: write screenshots into DIR\n"
                             "  --model PACK:MODEL      open this model (counted from 1) instead of the last "
                             "one\n\n";
            }
            options.engineArgs.push_back(argv[i]);
        }
    }
    if (options.error.empty() && !options.autoplayShots.empty() && !options.autoplay) {
        options.error = "--autoplay-shots needs --autoplay";
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    GameOptions options = ParseGameOptions(argc, argv);
    if (!options.error.empty()) {
        std::cerr << "cubepaint: " << options.error << "\n";
        return engine::kExitUsage;
    }
    std::string error;
    std::optional<GameConfig> config = GameConfig::Load(GameConfig::DefaultPath(), error);
    if (!config) {
        std::cerr << "cubepaint: " << error << "\n";
        return engine::kExitFailure;
    }
    auto shared = std::make_shared<const GameConfig>(std::move(*config));
    auto reachedPlaying = std::make_shared<bool>(false);
    std::shared_ptr<Autoplay> autoplay;
    engine::AppConfig app;
    app.title = "Cubepaint";
    app.setup = [&options, &autoplay, shared, reachedPlaying](engine::Runtime& runtime) {
        if (options.pack > 0) {
            // As choosing the model's cell in the catalogue would.
            CharacterManager::SetCurrentCharacterPackIndex(options.pack - 1);
            CharacterManager::SetCurrentCharacterIndex(options.model - 1);
        }
        if (options.autoplay) {
            autoplay = std::make_shared<Autoplay>(options.autoplayShots, engine::Input::Source());
            autoplay->Attach(runtime);
            engine::Input::SetSource(autoplay);
        }
        GameSceneBuilder::Register(runtime, shared, ConvertedModels());
        if (options.pack > 0 || options.autoplay) {
            auto chosen = std::make_shared<bool>(false);
            runtime.AddHook(engine::FramePhase::EndOfFrame,
                            [chosen] { *chosen = *chosen || ChooseCurrentCell(); });
        }
        // Escape (or the platform's back key) is the back button while a model is open; with
        // none open it leaves the game.
        runtime.AddHook(engine::FramePhase::EndOfFrame, [&runtime] {
            if (!engine::Input::BackPressed() || runtime.HasQuit()) {
                return;
            }
            PlayerController* player =
                GameManager::Instance != nullptr ? GameManager::Instance->playerController.Get() : nullptr;
            if (player != nullptr && (PlayerController::isPlay || player->hasRebuild)) {
                player->HandleBackBtn();
            } else {
                runtime.Quit();
            }
        });
        GameManager::GameStateChanged.Subscribe([reachedPlaying](GameState now, GameState) {
            *reachedPlaying = *reachedPlaying || now == GameState::Playing;
        });
        return std::string(GameSceneBuilder::kName);
    };
    const int code = engine::Application::Main(static_cast<int>(options.engineArgs.size()),
                                               options.engineArgs.data(), std::move(app));
    if (autoplay) {
        std::cout << autoplay->Summary() << std::flush;
        return code == engine::kExitOk && autoplay->Succeeded() ? code : engine::kExitFailure;
    }
    bool headless = false;
    for (const char* arg : options.engineArgs) {
        headless = headless || std::string_view(arg) == "--headless";
    }
    if (code == engine::kExitOk && headless && options.pack > 0 && !*reachedPlaying) {
        std::cerr << "cubepaint: no model became playable\n";
        return engine::kExitFailure;
    }
    return code;
}
