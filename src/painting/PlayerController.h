#pragma once
// The painting controller: opens a model (creates it from the current selection's asset,
// replaces the open one, or continues it), makes it ready for play, turns touches on cubes
// into painting, keeps the selected colour and the colours that still have unpainted cubes,
// shows how many cubes of the selected colour remain, saves progress, replays a finished
// model and handles the back button.
//
// Opening and playing, frame by frame:
//   CreateModel / ChangeModel   isPlay off; the asset is instantiated at the origin and its
//                               record restored or made (Model); the camera starts over
//   every 0.1 s                 one set-up batch of the model
//   CompleteLoadingModel        at the end of that frame: palette, remaining colours, the
//                               first one selected, its count shown, isPlay on
//   each frame while isPlay     with the pointer down and the camera's hold test passed
//                               (canMove false, one finger): one ray, at most one cube painted
//
// Completion, frame by frame (the last group completed in frame N while isPlay):
//   N, end of frame             the record and thumbnail are saved
//   N + 0.1 s                   the remaining count is hidden
//   back press before N + 0.75 s  the replay is cancelled: the visit is over, nothing replays
//   N + 0.75 s                  the model vanishes, hasRebuild, RebuildModel; one painted cube
//                               comes back per pause of timeCreate (at most one per frame)
//   one frame after the last    CompleteRebuild
//   back press                  FinishRebuild(true): the replay stops wherever it is,
//                               EndRebuild, the finished model as before; the next back
//                               press saves and leaves for the catalogue
//
// The thumbnail cache: on creation every model's thumbnail file is looked up (the models
// that have one make modelColoreds, the coloured view's content) and the first
// spriteLoadLimit pictures are decoded (0 or less: all). The others are decoded when a cell
// first asks for them, one per request, and cached for the run: scrolling back never decodes
// again. A model without a file shows its shipped screenShot picture.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/ModelColored.h"
#include "catalogue/SpriteObject.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Material.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Texture.h"
#include "game/GameState.h"
#include "persistence/SaveDebugLog.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kelvane {

class CameraMovement;
class ColorController;
class CubeController;
class LoadingUIController;

class PlayerController final : public engine::ComponentT<PlayerController> {
public:
    // --- statics, shared by the whole game; a scene reload does not reset them ---
    static inline engine::Event<> ExitPlayingMode{engine::Event<>::WithNoOp};
    static inline engine::Event<> PlayerDied;
    static inline engine::Event<> RebuildModel;
    static inline engine::Event<> EndRebuild;
    static inline engine::Event<> CompleteRebuild;
    static inline engine::Event<> CompletePaintTutorial{engine::Event<>::WithNoOp};
    // The new currentColorIndex.
    static inline engine::Event<int> ChangeCurrentColorEvent{engine::Event<int>::WithNoOp};
    // Enables the save store's debug logs; set from showDebug whenever this is enabled.
    static inline bool& showDebugLog = SaveDebugLog::enabled;
    static inline bool isPlay = false;                        // play input on
    static inline bool activeBlock = false;                   // a bomb is armed
    static inline bool canMove = true;                        // the current press moves the camera
    static inline engine::Handle<engine::Node> currentModel;  // the open model root

    // Model assets by resource path (resourcesPath + modelName). The loader keeps the
    // template it returns alive; null when there is no asset at that path.
    using ModelAssetLoader = std::function<const engine::Node*(const std::string& resourcePath)>;

    // --- scene configuration ---
    engine::Handle<engine::Node> UIManager;
    engine::Handle<engine::Node> completeUI;
    engine::Handle<engine::Node> colorNumberScrollView;
    engine::Handle<LoadingUIController> loadingUIController;
    engine::Handle<engine::Node> selectUI;    // root of the catalogue screen
    engine::Handle<engine::Node> gameplayUI;  // root of the play screen
    engine::Handle<engine::Node> colorScrollView;
    engine::Handle<engine::Node> coloredObjectTab;
    engine::Handle<engine::Node> pointEffect;  // the magnifier's marker
    engine::Handle<engine::Node> remainCubeContainer;
    engine::Handle<engine::Text> numberCube;
    engine::Handle<engine::Image> imgCube;
    bool showDebug = false;
    // One per colour index: the material of that colour's numbers. The selected colour's is
    // tinted selectColor, the others are white.
    std::vector<engine::MaterialPtr> numberMaterials;
    // Shared plain-colour material of painted cubes, tinted per renderer via "_Color".
    engine::MaterialPtr colorMaterial;
    ModelAssetLoader loadModelAsset;

    // --- state ---
    engine::Handle<engine::Node> currentColorObject;  // the selected colour group
    int coloredObjectCount = 0;
    // Merged nodes made during the completion replay.
    std::vector<engine::Handle<engine::Node>> objectCombineMeshs;
    // Every painted cube of the open model in painting or restore order: the replay order.
    std::vector<engine::Handle<engine::Node>> coloredObject;
    int currentColorIndex = 0;
    // Colour indices whose groups still have unpainted cubes, ascending.
    std::vector<int> colorIndexRemain;
    bool hasRebuild = false;
    bool hasCreateModel = false;
    bool hasDelete = false;
    bool isQuit = false;  // saving takes no thumbnail
    engine::Color selectColor;
    bool hasEffect = false;
    float timeCreate = 0.005f;  // pause after each replayed cube, seconds
    int spriteLoadLimit = 1;    // pictures decoded at start; 0 or less: all
    int spriteLoadedCount = 0;
    // pack index -> model index -> the picture its cells show.
    std::map<int, std::map<int, SpriteObject>> modelSprites;
    // Models that have a thumbnail file, in the order they were found or painted.
    std::vector<ModelColored> modelColoreds;
    struct PictureLoad {
        int packIndex;
        int modelIndex;
        engine::Handle<engine::Node> cell;
    };
    std::deque<PictureLoad> loadSpriteQueue;
    engine::Handle<engine::Node> cubeFound;
    engine::Handle<CameraMovement> cameraMovement;
    bool isPainting = false;
    bool canSave = true;

    // --- opening a model ---
    void CreateModel();
    void ChangeModel();
    void ContinuePlaying();
    void ResetSetting();
    void OnCompleteLoadingModel();
    void CountColorCurrentModel();

    // --- play ---
    void HandleTouch();
    // Palette buttons pass (i, true, false); a completed group (its index + 1, false, false).
    void ChangeColorIndex(int colorIndex, bool checkPainted, bool checkDie);
    void ShowTextCubeRemain(int remain);
    // The remaining count's swatch takes the selected group's current colour.
    void TintRemainSwatch();
    void ShowColorScroll(bool isShow);
    // The magnifier: with one left, turns the camera to the selected colour's first
    // remaining cube, shows the marker there and spends the magnifier; with none, the popup
    // offers more. The same cube twice in a row, or during the rebuild, spends nothing.
    void FindCubeRemain();
    // The same turn for the tutorial, spending nothing; true when the camera turned.
    bool FindCubeRemainTutorial();
    // The bomb button: arms a bomb (or, with none left, the popup offers more), or disarms
    // an armed one without spending it.
    void ActiveBlock();
    // Disarms: the selected colour's numbers highlighted again, the button's highlight off.
    void FinishActiveBlock();
    void HandleBackBtn();
    void BackAction();
    void Die();
    void OnGameStateChanged(GameState newState, GameState oldState);

    // --- saving ---
    void SaveGame();
    // At most one save per 0.5 s; for scene controls.
    void SaveGameWithDelay();
    // The record (no thumbnail) after a finished stroke, a bomb or a recolouring: written at
    // once, or, within 0.5 s of the previous such write, when that time is up, so the last
    // change is always written. A stroke still painting is written 0.5 s after the first cube
    // that is not yet in the file, and then every 0.5 s while it goes on.
    void SaveProgressThrottled();
    // The open model's record has changes that are not in its file yet.
    bool HasUnsavedProgress() const { return recordUnsaved_; }

    // --- thumbnail cache ---
    void StartLoadSprite();
    // Looks up one model's thumbnail file: a model with one joins modelColoreds; with
    // `isLoad` its picture (the file's, else the screenShot) is cached in `pack`.
    void LoadSprite(int packIndex, int modelIndex, std::map<int, SpriteObject>& pack, bool isLoad);
    // The thumbnail file's picture (fromResource: the game's bundled "screenshots/" one);
    // null when there is none.
    engine::TexturePtr GetTextureByIndex(int packIndex, int modelIndex, bool fromResource) const;
    // A cell asks for its picture: set now when cached, else decoded through the queue.
    void StartGetSprite(int packIndex, int modelIndex, engine::Node* cell);
    // Sets the cell's picture, decoding and caching it first when needed.
    engine::SpritePtr GetModelSpriteByIndex(int packIndex, int modelIndex, engine::Node* cell);
    // A model got a new picture: a new thumbnail (false), or its shipped screenShot after its
    // progress was deleted (true). Keeps the coloured view, the visible cells and the cache
    // in step.
    void ChangeSpriteByIndex(int packIndex, int modelIndex, const engine::SpritePtr& newSprite,
                             bool toOriginalTexture);

    // --- completion replay ---
    void StartReBuildModel();
    void Complete();
    void BuildCube(int index);
    void FinishRebuild(bool raiseEvent);
    void ResetRebuildSetting();
    // The replay task is running (it stops when the rebuild view is left).
    bool IsReplaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;
    // Quitting, terminating or going to the background: unsaved progress is written (the
    // platform may end the program without another frame).
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Task CR_OnCompleteLoadingModel();
    engine::Task CR_CheckCubeRemain();
    engine::Task CR_HideRemainContainer();
    engine::Task CR_SaveGameWithDelay();
    engine::Task CR_SaveProgress();
    // Unsaved progress written `delay` seconds from now, but not within kSaveCooldown of the
    // previous such write (then when that time is up).
    void RequestProgressSave(double delay);
    bool ProgressSaveRunning();
    // SaveGame's record part: the record under the current selection.
    void WriteRecord();
    void SaveUnsavedProgress();
    engine::Task CR_StartRebuildModel();
    engine::Task CR_RebuildAllCube();
    engine::Task CR_LoadSprite(PictureLoad load);

    void OpenModel(bool change);
    // Every number material back to white: no colour shows as selected.
    void ResetNumberMaterials();
    bool InstantiateCurrentModel();
    void PaintCube(engine::Node& node, CubeController& cube);
    bool CanPaint(const engine::Node& node, const CubeController& cube) const;
    ColorController* Group(int colorIndex) const;
    ColorController* SelectedGroup() const;
    void SelectColor(int colorIndex);
    void SetNumberMaterial(int colorIndex, engine::Color color);
    void SetRemainShown(bool shown);
    void HideMarker();
    bool TurnToRemainingCube(bool spend);
    // The popup's offer of more boosters from `inventory` (a booster manager's node).
    static void AskForMore(const std::string& message, engine::Node* inventory);
    void DisarmBomb();
    void DropBomb(CubeController& cube);
    void SetRootRenderersEnabled(bool enabled);
    void PlayEffect(bool bomb);
    void StopRebuildTasks();
    void StartNextPictureLoad();
    void SetColoredCount();

    engine::Coroutine startRebuildTask_;
    engine::Coroutine rebuildTask_;
    engine::Coroutine progressSaveTask_;
    bool recordUnsaved_ = false;  // painted since the record was last written
    double lastProgressWrite_ = -1.0e9;
    double progressSaveDue_ = 0.0;
};

}  // namespace Kelvane
