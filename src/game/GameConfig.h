#pragma once
// The game's configuration: a JSON data file in the game's assets ("config/game.json" in the
// application data folder; docs/game-config.md lists every key). It holds what a scene
// editor would set on the game scene's components: the game manager's tuning values, the
// packs and their models, the painting controller's and the sound service's settings and the
// look of the generated number materials.
//
// Reading rules: a key that is absent keeps the component's default; a key the game does not
// know is warned about (with the file and the key's path) and ignored; a file that is not
// JSON, a value of the wrong type or out of range, or a pack list that is missing or empty
// fails the load with the file's path and the problem.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CharacterManager.h"
#include "engine/core/Color.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "game/NumberMaterials.h"
#include "sharing/ScreenshotSharer.h"

namespace Kelvane {

class GameConfig {
public:
    // Relative to the application data folder.
    static constexpr const char* kRelativePath = "config/game.json";

    std::string path;  // the file it was read from
    // Prototypes of the scene's components: the configured fields over the defaults. The
    // scene is built from copies of them.
    GameManager gameManager;
    CharacterManager characterManager;
    LoadingUIController loadingUI;
    bool showDebug = false;  // the painting controller's debug-log switch
    int maxSimultaneousSounds = 7;
    NumberMaterialStyle numberMaterials;
    ScreenshotSharer screenshotSharer;
    // [pack][model]: the picture file of each model's screenShot, relative to the application
    // data folder; empty when none is configured. Loaded when the scene is built.
    std::vector<std::vector<std::string>> screenShots;
    // Every warning of the load, also written to the log.
    std::vector<std::string> warnings;

    // The application data folder's config/game.json.
    static std::string DefaultPath();
    // Reads and checks a file; nullopt with `error` set ("<path>: <problem>") on failure.
    static std::optional<GameConfig> Load(const std::string& path, std::string& error);
    // The same for text already read; `path` names it in messages.
    static std::optional<GameConfig> Parse(const std::string& text, const std::string& path,
                                           std::string& error);
};

}  // namespace Kelvane
