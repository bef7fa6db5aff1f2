// The headless game: builds the game scene, opens a model made in code and runs the
// simulated clock until the model is set up and the game is playing.
//
//   frame 0        the scene starts: the game manager enters Prepare
//   frame 1        the player opens the current model: loading overlay up, the record is
//                  loaded or made (bottom cubes painted and saved on a first opening)
//   every 0.1 s    one set-up batch of at most 200 cubes
//   last batch     CompleteLoadingModel; the overlay goes and the game enters Playing
//
// Usage: cubepaint [--data-dir DIR] [--max-frames N]
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "painting/Model.h"
#include "painting/ModelTemplate.h"
#include "painting/PlayerController.h"
#include "persistence/DataController.h"
#include "sound/SoundManager.h"

using namespace Kelvane;

namespace {

struct Options {
    std::int64_t maxFrames = 10000;
};

Options ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--data-dir") {
            engine::FileSystem::SetPersistentDataPath(argv[i + 1]);
        } else if (flag == "--max-frames") {
            options.maxFrames = std::atoll(argv[i + 1]);
        }
    }
    return options;
}

// The sound service with the generated sounds of the build's assets; it survives reloads.
void AddSounds(engine::Scene& scene) {
    if (SoundManager::Instance != nullptr) {
        return;
    }
    engine::Node* node = scene.CreateNode("SoundManager");
    auto* sounds = node->AddComponent<SoundManager>();
    sounds->bgmSource = node->CreateChild("bgm")->AddComponent<engine::AudioSource>();
    sounds->sfxSource = node->CreateChild("sfx")->AddComponent<engine::AudioSource>();
    const std::pair<SoundManager::Sound*, const char*> named[] = {
        {&sounds->background, "background"}, {&sounds->button, "button"}, {&sounds->coin, "coin"},
        {&sounds->gameOver, "gameOver"},     {&sounds->tick, "tick"},     {&sounds->rewarded, "rewarded"},
        {&sounds->unlock, "unlock"},         {&sounds->paint, "paint"},   {&sounds->bombPaint, "bombPaint"},
        {&sounds->magnifiers, "magnifiers"},
    };
    for (const auto& [sound, name] : named) {
        sound->clip = engine::AudioClip::LoadAsset(std::string("sounds/") + name + ".wav");
    }
}

void BuildGameScene(engine::Scene& scene) {
    AddSounds(scene);
    auto* manager = scene.CreateNode("GameManager")->AddComponent<GameManager>();
    engine::Node* overlay = scene.CreateNode("LoadingUI");
    engine::Node* container = overlay->CreateChild("container");
    overlay->SetActive(false);
    auto* loading = overlay->AddComponent<LoadingUIController>();
    loading->container = container;
    overlay->SetActive(true);
    auto* player = scene.CreateNode("PlayerController")->AddComponent<PlayerController>();
    player->colorMaterial = engine::Material::Create("color");
    player->loadingUIController = loading;
    player->gameplayUI = scene.CreateNode("gameplayUI");
    player->selectUI = scene.CreateNode("selectUI");
    player->gameplayUI->SetActive(false);
    manager->playerController = player;
    auto* packs = scene.CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    packs->characterPacks.push_back(CharacterPack{"Shapes", "Models/Shapes/", {ModelInPack{"Demo", true}}});
    DataController::Instance();
}

// What choosing a model cell and creating the model do, as far as they are built.
void OpenCurrentModel(engine::Scene& scene) {
    GameManager& manager = *GameManager::Instance;
    PlayerController& player = *manager.playerController;
    CharacterSelectManager::hasSelect = true;
    player.loadingUIController->Show();
    manager.Loading();
    manager.IncreaseGameCount();
    PlayerController::isPlay = false;
    ModelShape shape({180, 240, 410, 95, 620, 333, 205, 150, 512, 77, 260, 199}, 3, 2,
                     {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {4, 3}});
    shape.name = "Demo";
    const std::unique_ptr<engine::Node> asset = BuildModelTemplate(shape);
    engine::Node* root = scene.Instantiate(*asset);
    PlayerController::currentModel = root;
    engine::Log::Info(
        engine::Format("Opening model {0}: {1} colour groups", root->Name(), shape.cubesPerGroup.size()));
    root->GetComponent<Model>()->SetupModelData();
}

}  // namespace

int main(int argc, char** argv) {
    // Headless: no sound device unless one is asked for.
    ::setenv("CUBEPAINT_AUDIO", "silent", 0);
    const Options options = ParseArguments(argc, argv);
    engine::Runtime runtime(1.0 / 30.0);
    runtime.RegisterScene("game", BuildGameScene);
    runtime.LoadSceneNow("game");
    engine::Log::Info("Scene started: game");
    const int readyToken = GameManager::CompleteLoadingModel.Subscribe(
        [] { engine::Log::Info("Model ready: every cube is set up"); });

    runtime.Step();
    OpenCurrentModel(runtime.ActiveScene());
    const bool playing = runtime.RunUntil(
        [] { return GameManager::Instance && GameManager::Instance->GetGameState() == GameState::Playing; },
        options.maxFrames);
    GameManager::CompleteLoadingModel.Unsubscribe(readyToken);
    if (SoundManager::Instance != nullptr) {
        engine::Log::Info(SoundManager::Instance->musicState == PlayingState::Playing
                              ? "Background music playing"
                              : "No background music");
    }
    engine::Log::Info(engine::Format("{0} after {1} frames, {2} s on the simulated clock",
                                     playing ? "Playing" : "Not playing", engine::Time::FrameCount(),
                                     engine::Time::Now()));
    runtime.Quit();
    return playing ? EXIT_SUCCESS : EXIT_FAILURE;
}
