// cubepaint: the game. Reads the game configuration from the assets (config/game.json; a
// malformed file stops the start with its path and the problem), builds the game scene from
// it and starts on the catalogue, whose cells open the models.
//
// Models load by resource path from the converted assets the build writes under the
// application data folder (models/<pack>/<name>.model); a missing or bad one is logged with
// its path and the model does not open.
//
// A headless run (--headless) exits with status 1 when the catalogue never showed its model
// list in the frames it ran.
//
// --autoplay: the game opens a model through its catalogue cell and plays it to the end by
// itself (Autoplay.h), leaves it with the back button, checks the catalogue's new thumbnail,
// unlocks a model through a rewarded advert, prints what it did and exits; status 1 when it
// could not finish. --autoplay-shots DIR also writes its screenshots (catalogue, tutorial,
// far, zoomed, half painted, rebuild, completion, the popup and the adverts).
// --autoplay-paint-log FILE lists every cube as it is painted (AutoplayPaintLog.h).
//
// At start the temporary files that interrupted writes left are removed (LeftoverWrites.h).
//
// Escape (the back key) closes the panel or popup on top (the share panel's alert before the
// panel, and not while a GIF is being made or uploaded); with none open it acts as the back
// button while a model is open and quits otherwise (game/BackKey.h); in a browser tab,
// which only the player closes, it then does nothing.
//
// --share-endpoint URL: where shared GIFs are uploaded (CUBEPAINT_SHARE_ENDPOINT otherwise,
// then the configuration); the account's user name and key come from CUBEPAINT_GIPHY_USERNAME
// and CUBEPAINT_GIPHY_API_KEY.
//
// --model PACK:MODEL (with --autoplay): the model whose cell the autoplay opens, counted from
// 1 as in the save files; without it, the current selection's.
//
// Usage: cubepaint [--autoplay [--autoplay-shots DIR] [--autoplay-paint-log FILE]] [--model P:M] [--headless]
// [--data-dir DIR]
//                  [--frames N] [--screenshot FRAME:PATH] ...
// (engine::AppOptions::Usage lists the options after the game's own.)
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Autoplay.h"
#include "AutoplayPaintLog.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/BackKey.h"
#include "game/GameConfig.h"
#include "game/GameSceneBuilder.h"
#include "game/LeftoverWrites.h"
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

struct GameOptions {
    bool autoplay = false;
    int pack = 0;  // --model PACK:MODEL, counted from 1; 0: the current selection
    int model = 0;
    std::string autoplayShots;
    std::string paintLog;                 // --autoplay-paint-log FILE
    std::string shareEndpoint;            // --share-endpoint URL: where shared GIFs are uploaded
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
        } else if (arg == "--autoplay-paint-log") {
            if (i + 1 >= argc) {
                options.error = "--autoplay-paint-log needs a file";
            } else {
                options.paintLog = argv[++i];
            }
        } else if (arg == "--model") {
            if (i + 1 >= argc || std::sscanf(argv[i + 1], "%d:%d", &options.pack, &options.model) != 2 ||
                options.pack < 1 || options.model < 1) {
                options.error = "--model needs PACK:MODEL, both counted from 1";
            }
            ++i;
        } else if (arg == "--share-endpoint") {
            if (i + 1 >= argc) {
                options.error = "--share-endpoint needs a URL";
            } else {
                options.shareEndpoint = argv[++i];
            }
        } else if (arg.starts_with("--autoplay-shots=")) {
            options.autoplayShots = std::string(arg.substr(arg.find('=') + 1));
        } else {
            if (arg == "--help") {
                std::cout
                    << "Game options:\n"
                       "  --autoplay              play the open model to the end, then exit\n"
                       "  --autoplay-shots DIR    with --autoplay: write screenshots into DIR\n"
                       "  --autoplay-paint-log FILE  with --autoplay: a line for each cube painted, as\n"
                       "                          it is painted: wall-clock time, group, cube\n"
                       "  --model PACK:MODEL      with --autoplay: the model (counted from 1) whose cell\n"
                       "                          it opens, instead of the current selection's\n"
                       "  --share-endpoint URL    upload shared GIFs there (https, or http on this\n"
                       "                          machine's loopback address)\n\n";
            }
            options.engineArgs.push_back(argv[i]);
        }
    }
    if (options.error.empty() && !options.autoplayShots.empty() && !options.autoplay) {
        options.error = "--autoplay-shots needs --autoplay";
    }
    if (options.error.empty() && !options.paintLog.empty() && !options.autoplay) {
        options.error = "--autoplay-paint-log needs --autoplay";
    }
    if (options.error.empty() && options.pack > 0 && !options.autoplay) {
        options.error = "--model needs --autoplay (the catalogue opens models)";
    }
    return options;
}

struct GameRun {
    GameOptions options;
    std::shared_ptr<Autoplay> autoplay;
    bool headless = false;
    bool catalogueShown = false;
};

// The program's exit code once the run is over: the autoplay's verdict, or for a headless
// run whether the catalogue ever showed its list.
int Finish(const GameRun& run, int code) {
    if (run.autoplay) {
        std::cout << run.autoplay->Summary() << std::flush;
        return code == engine::kExitOk && run.autoplay->Succeeded() ? code : engine::kExitFailure;
    }
    if (code == engine::kExitOk && run.headless && !run.catalogueShown) {
        std::cerr << "cubepaint: the catalogue never showed its model list\n";
        return engine::kExitFailure;
    }
    return code;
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
    // The upload account: the environment over the file, the command line over both.
    config->screenshotSharer.ApplyEnvironment();
    if (!options.shareEndpoint.empty()) {
        config->screenshotSharer.giphyEndpoint = options.shareEndpoint;
    }
    std::shared_ptr<AutoplayPaintLog> paintLog;
    if (!options.paintLog.empty() && !(paintLog = AutoplayPaintLog::Open(options.paintLog, error))) {
        std::cerr << "cubepaint: " << error << "\n";
        return engine::kExitFailure;
    }
    auto shared = std::make_shared<const GameConfig>(std::move(*config));
    // Lives as long as the run, which in the browser goes on after main has returned.
    auto run = std::make_shared<GameRun>();
    run->options = std::move(options);
    // The arguments themselves are gone once main has returned.
    for (const char* arg : run->options.engineArgs) {
        run->headless = run->headless || std::string_view(arg) == "--headless";
    }
    engine::AppConfig app;
    app.title = "Cubepaint";
    app.setup = [run, shared, paintLog](engine::Runtime& runtime) {
        RemoveLeftoverWrites();
        const GameOptions& opts = run->options;
        if (opts.autoplay) {
            run->autoplay = std::make_shared<Autoplay>(opts.autoplayShots, engine::Input::Source(),
                                                       opts.pack - 1, opts.model - 1);
            run->autoplay->Attach(runtime);
            engine::Input::SetSource(run->autoplay);
        }
        if (paintLog) {
            AutoplayPaintLog::Attach(paintLog, runtime);
        }
        GameSceneBuilder::Register(runtime, shared, ConvertedModels());
        runtime.AddHook(engine::FramePhase::EndOfFrame, [&runtime] {
            // A browser tab is closed by the player, not by the game.
            if (engine::Input::BackPressed() && !runtime.HasQuit() &&
                BackKey::Press() == BackKey::Outcome::Quit && engine::Application::CanQuit()) {
                runtime.Quit();
            }
        });
        runtime.AddHook(engine::FramePhase::EndOfFrame, [run] {
            if (run->catalogueShown) {
                return;
            }
            const engine::Node* list = CharacterSelectManager::currentModelTabObject.Get();
            run->catalogueShown = list != nullptr && list->ActiveInHierarchy() && list->ChildCount() > 0 &&
                                  list->GetChild(0)->ChildCount() > 0;
            if (run->catalogueShown) {
                // The moment the start-up time is measured to (the browser test reads it).
                engine::Log::Info("the catalogue shows its models");
            }
        });
        return std::string(GameSceneBuilder::kName);
    };
    app.finish = [run](int code) { return Finish(*run, code); };
    return engine::Application::Main(static_cast<int>(run->options.engineArgs.size()),
                                     run->options.engineArgs.data(), std::move(app));
}
