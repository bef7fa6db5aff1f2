#pragma once
// The game scene, built in code from the game configuration (GameConfig). Its nodes, in
// creation order:
//   "_Kelvane.DataController"  the save store (kept across reloads)
//   "SoundManager"             the sound service with the generated sounds (kept across reloads)
//   "GameManager"              tuning values from the configuration; created first of the
//                              scene's own components, so every later one finds Instance
//   "CharacterManager"         the packs and models
//   "temp" / "Main Camera"     the orbit pivot and the orthographic main camera ("MainCamera")
//                              with its CameraMovement and TakeScreenShot
//   "Screenshot Camera"        the thumbnail camera (ThumbnailCamera), drawn only on capture
//   "PlayerController"         the shared colour material, the number materials, the screen
//   "Canvas"                   the catalogue screen (its root carries the
//                              CharacterSelectManager), the painting screen, the screen
//                              flow's panels (PanelsScreen), the loading overlay and the popup
//   "ScoreManager", "CoinManager", "DailyRewardController", "AdDisplayer"
//                              the template services and the advertisement rules (kept
//                              across reloads)
//   "ScreenshotSharer"         the rebuild's clip and screenshot (kept across reloads)
//   "CharacterSelectionUI"     the template character screen, on a canvas of its own
//   "UIManager"                the screen flow, with every panel reference and the buttons
//                              bound to its operations
// The game starts on the catalogue; a model opens when its cell is chosen.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/GameConfig.h"
#include "game/NumberMaterials.h"
#include "painting/PlayerController.h"

namespace Kelvane {

class GameSceneBuilder {
public:
    static constexpr const char* kName = "game";

    // Makes the loader that turns resourcesPath + modelName into a model asset drawn with the
    // scene's materials. Without one no model opens.
    using LoaderFactory = std::function<PlayerController::ModelAssetLoader(const ModelMaterials&)>;

    // Registers the scene under kName; every (re)load builds it from `config`.
    static void Register(engine::Runtime& runtime, std::shared_ptr<const GameConfig> config,
                         LoaderFactory loaderFactory = {});
    // The materials are made once per build; returns them for whoever needs them later.
    static ModelMaterials Build(engine::Scene& scene, const GameConfig& config,
                                const LoaderFactory& loaderFactory = {});
};

}  // namespace Kelvane
