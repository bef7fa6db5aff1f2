#pragma once
// The painting controller: opens a model, makes it ready for play and keeps the painting
// state that other components read. So far it holds what the model set-up, the game
// manager and the save points need; touch painting, colour selection, the magnifier and the
// back button come with the rest of the painting controller.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Material.h"
#include "engine/core/Node.h"
#include "persistence/SaveDebugLog.h"

namespace Kelvane {

class LoadingUIController;
class CameraMovement;
}  // namespace Kelvane
namespace engine {
class Image;
class Text;
}  // namespace engine
namespace Kelvane {

class PlayerController final : public engine::ComponentT<PlayerController> {
public:
    // --- statics, shared by the whole game; a scene reload does not reset them ---
    static inline engine::Event<> PlayerDied;
    static inline engine::Event<> RebuildModel;  // the replay of the finished model starts
    static inline engine::Event<> EndRebuild;    // the player leaves the replay
    // The new currentColorIndex; never empty, so raising it needs no check.
    static inline engine::Event<int> ChangeCurrentColorEvent{engine::Event<int>::WithNoOp};
    // Enables the save store's debug logs; set from showDebug whenever this is enabled.
    static inline bool& showDebugLog = SaveDebugLog::enabled;
    static inline bool isPlay = false;                        // play input on
    static inline bool activeBlock = false;                   // a bomb is armed
    static inline bool canMove = true;                        // the current press moves the camera
    static inline engine::Handle<engine::Node> currentModel;  // the open model root

    // --- scene configuration ---
    engine::Handle<LoadingUIController> loadingUIController;
    engine::Handle<engine::Node> selectUI;    // root of the catalogue screen
    engine::Handle<engine::Node> gameplayUI;  // root of the play screen
    // Shared plain-colour material of painted cubes, tinted per renderer via "_Color".
    engine::MaterialPtr colorMaterial;
    // One per colour index: the material that draws that colour's numbers. The selected
    // colour's is tinted selectColor, the others are white.
    std::vector<engine::MaterialPtr> numberMaterials;
    engine::Color selectColor;
    engine::Handle<engine::Node> remainCubeContainer;    // the remaining-count display
    engine::Handle<engine::Text> numberCube;             // the count inside it
    engine::Handle<engine::Image> imgCube;               // its swatch, in the selected colour
    engine::Handle<engine::Node> colorNumberScrollView;  // the numbered palette
    engine::Handle<engine::Node> colorScrollView;        // the colour picker panel
    bool showDebug = false;
    // Turns a resource path (resourcesPath + modelName) into the model asset's tree; the
    // scene supplies it. Null, or a null result, means the asset cannot be loaded.
    using ModelAssetLoader = std::function<const engine::Node*(const std::string& resourcePath)>;
    ModelAssetLoader loadModelAsset;
    engine::Handle<CameraMovement> cameraMovement;  // the main camera's controller

    // --- state ---
    // Every painted cube of the open model in painting or restore order.
    std::vector<engine::Handle<engine::Node>> coloredObject;
    int coloredObjectCount = 0;
    // Colour indices whose groups still have unpainted cubes, ascending.
    std::vector<int> colorIndexRemain;
    int currentColorIndex = 0;                        // sibling index of the selected colour group
    engine::Handle<engine::Node> currentColorObject;  // the selected colour group
    // Merged nodes made during the completion rebuild's replay.
    std::vector<engine::Handle<engine::Node>> objectCombineMeshs;
    bool hasRebuild = false;      // the completion rebuild is on screen
    bool hasCreateModel = false;  // a model was created in this scene
    bool isQuit = false;          // saving takes no thumbnail
    bool canSave = true;

    // Opens the model of the current selection: instantiates its asset at the origin and
    // starts its set-up. An asset that cannot be loaded is logged and nothing opens.
    void CreateModel();
    // Shows the play screen for the model that is open.
    void ContinuePlaying();
    // Writes the open model's record under the current selection.
    void SaveGame();
    void Die();
    // Selects a colour, or falls back to the first remaining one; with none left (and
    // checkPainted false) the completion rebuild begins.
    void ChangeColorIndex(int colorIndex, bool checkPainted, bool checkDie);
    // Shows the selected colour's remaining count; hides the display at 0 or less.
    void ShowTextCubeRemain(int remain);
    // Shows or hides the colour picker panel.
    void ShowColorScroll(bool isShow);

    void OnEnable() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
