/*
 * Runs a play session from opening a model to the replay of its painting. OpenModel instantiates
 * the asset and hands it to Model; when the set-up is complete, the first unfinished colour is
 * selected and isPlay lets Update handle touches. A painted cube is noted in Model::currentData,
 * leaves its group's list and joins coloredObject, whose order the replay follows. Progress writes
 * are gathered by one timed task, while SaveGame also asks for a thumbnail. The class also caches
 * the catalogue's pictures and lists the painted models. Because a model can be hidden, replaced
 * or destroyed during a wait, tasks work with handles.
 */
#include "painting/PlayerController.h"

#include <algorithm>
#include <string>

#include "ads/AdDisplayer.h"
#include "ads/PopUpController.h"
#include "camera/CameraMovement.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/InitOnStart.h"
#include "catalogue/ModelCallBack.h"
#include "catalogue/TakeScreenShot.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/PulseRing.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "palette/BombManager.h"
#include "palette/MagnifierManager.h"
#include "palette/ScrollViewController.h"
#include "persistence/DataController.h"
#include "sound/SoundManager.h"
#include "tutorial/TutorialManager.h"

namespace Kelvane {

namespace {

constexpr float kRayLength = 100.0f;
constexpr float kHideRemainDelay = 0.1f;
constexpr float kRebuildStartDelay = 0.75f;
// Serves two timers: the pause after SaveGameWithDelay and the least time between two progress
// writes.
constexpr double kSaveCooldown = 0.5;
// Below this distance between camera and cube the direction to the camera is taken as zero instead
// of dividing by almost nothing.
constexpr float kMarkerEpsilon = 0.00001f;

int ColourGroupCount(const engine::Node* root) {
    // The last root child is the ground quad, so six children mean five groups. The lower bound
    // turns a root without children into 0 rather than -1.
    return root != nullptr ? std::max(0, static_cast<int>(root->ChildCount()) - 1) : 0;
}

}  // namespace

// --- lifecycle ---

void PlayerController::Awake() {
    if (const GameManager* manager = GameManager::Instance) {
        selectColor = manager->numberSelectedColor;
        spriteLoadLimit = manager->spriteLoadLimit;
    }
    canSave = true;
    // StartLoadSprite reads spriteLoadLimit, so the manager's value has to be copied before it
    // runs.
    StartLoadSprite();
}

// Each subscription made here has its counterpart in OnDisable. The events keep a pointer to this
// object, so a new one must be added in both places.
void PlayerController::OnEnable() {
    showDebugLog = showDebug;
    GameManager::GameStateChanged.Subscribe(this, &PlayerController::OnGameStateChanged);
    GameManager::CompleteLoadingModel.Subscribe(this, &PlayerController::OnCompleteLoadingModel);
}

void PlayerController::OnDisable() {
    GameManager::GameStateChanged.Unsubscribe(this, &PlayerController::OnGameStateChanged);
    GameManager::CompleteLoadingModel.Unsubscribe(this, &PlayerController::OnCompleteLoadingModel);
}

void PlayerController::Start() {
    if (const engine::Camera* camera = engine::Camera::Main()) {
        if (auto* movement = camera->GetNode()->GetComponent<CameraMovement>()) {
            cameraMovement = movement;
        }
    }
    if (const GameManager* manager = GameManager::Instance) {
        timeCreate = manager->speedRebuildModel;
    }
}

void PlayerController::Update() {
    if (isPlay) {
        HandleTouch();
    }
}

// Turns handles into the source tree into handles to the matching nodes of the copy. A new handle
// to a node inside that tree needs a line here too, or the copy would go on using the source's
// node.
void PlayerController::RemapReferences(const engine::CloneMap& map) {
    for (auto* node :
         {&UIManager, &completeUI, &colorNumberScrollView, &selectUI, &gameplayUI, &colorScrollView,
          &coloredObjectTab, &pointEffect, &remainCubeContainer, &currentColorObject, &cubeFound}) {
        *node = map.Map(*node);
    }
    loadingUIController = map.Map(loadingUIController);
    numberCube = map.Map(numberCube);
    imgCube = map.Map(imgCube);
    cameraMovement = map.Map(cameraMovement);
}

void PlayerController::OnGameStateChanged(GameState /*newState*/, GameState /*oldState*/) {}

// --- opening a model ---

void PlayerController::CreateModel() {
    OpenModel(false);
}

void PlayerController::ChangeModel() {
    OpenModel(true);
}

// Opens the current catalogue choice. With change set, the old model is destroyed and a replay in
// progress is ended first; without it, the caller expects no old model to clear, and only the
// number tints are reset. Play stays off until the new model has finished its set-up, so touches
// cannot reach a half-prepared model.
void PlayerController::OpenModel(bool change) {
    // Has to come before the number materials are reset: finishing an armed bomb tints the current
    // colour again, and the reset below then turns it white.
    DisarmBomb();
    if (!change) {
        hasCreateModel = true;
    }
    isPlay = false;
    if (CameraMovement* camera = cameraMovement.Get()) {
        camera->hasZoomIn = false;
        camera->hasZoomOut = true;
    }
    colorIndexRemain.clear();
    if (change && hasRebuild) {
        // The event is not raised here because the replay is not being closed by the player but
        // cut short by the next model.
        FinishRebuild(false);
        SetActive(completeUI, false);
    }
    if (GameManager* manager = GameManager::Instance) {
        manager->IncreaseGameCount();
    }
    if (change) {
        ResetSetting();
    } else {
        // The previous model may have gone without ResetSetting (its progress deleted from
        // the catalogue), leaving its colour's numbers tinted.
        ResetNumberMaterials();
    }
    if (!InstantiateCurrentModel()) {
        // Nothing opens: the catalogue stays up and takes the next choice.
        hasCreateModel = false;
        CharacterSelectManager::hasSelect = false;
        if (LoadingUIController* loading = loadingUIController.Get()) {
            loading->Hide();
        }
        return;
    }
    engine::Node* root = currentModel.Get();
    // Saved progress is applied inside this call, but the cubes are prepared over later frames, so
    // the model is not ready when it returns.
    root->GetComponent<Model>()->SetupModelData();
    root->SetPosition(engine::Vec3(0.0f));
    root->SetRotation(engine::Quat(1, 0, 0, 0));
    if (CameraMovement* camera = cameraMovement.Get()) {
        camera->originalTarget = root;
        if (change) {
            camera->FirstSetMovement();
        } else {
            camera->Initial();
        }
    }
}

bool PlayerController::InstantiateCurrentModel() {
    const CharacterManager* packs = CharacterManager::Instance;
    const std::string path = packs != nullptr ? packs->CurrentModelResourcePath() : std::string();
    const engine::Node* asset = !path.empty() && loadModelAsset ? loadModelAsset(path) : nullptr;
    // An asset without a Model component is refused as well, because OpenModel uses that component
    // without a check. An empty path or an unset loader ends here too, with the error naming the
    // path.
    if (asset == nullptr || asset->GetComponent<Model>() == nullptr) {
        engine::Log::Error(engine::Format("Model asset \"{0}\" cannot be loaded", path));
        return false;
    }
    currentModel = GetNode()->GetScene()->Instantiate(*asset);
    return true;
}

void PlayerController::ResetNumberMaterials() {
    for (const engine::MaterialPtr& material : numberMaterials) {
        if (material) {
            material->color = engine::Color::White();
        }
    }
}

void PlayerController::ResetSetting() {
    ResetNumberMaterials();
    currentColorIndex = 0;
    colorIndexRemain.clear();
    // A replay still waiting to start belongs to the model that goes now.
    StopRebuildTasks();
    if (engine::Node* root = currentModel.Get()) {
        // The immediate form removes the old tree before OpenModel instantiates the next one, so
        // the two never stand in the scene together.
        engine::DestroyImmediate(root);
    }
    currentModel.Reset();
}

// Returns to a model that is already set up, for instance one hidden by BackAction. Nothing is
// loaded again; an unfinished replay is closed, the model is shown and touches are accepted once
// more.
void PlayerController::ContinuePlaying() {
    if (hasRebuild) {
        FinishRebuild(true);
        SetActive(completeUI, false);
    }
    // Only a model that was hidden gets its camera view reset; one still in view keeps the view it
    // has.
    if (engine::Node* model = currentModel.Get(); model != nullptr && !model->ActiveSelf()) {
        model->SetActive(true);
        if (CameraMovement* camera = cameraMovement.Get()) {
            camera->ResetTransform();
        }
    }
    if (LoadingUIController* loading = loadingUIController.Get()) {
        loading->Hide();
    }
    CharacterSelectManager::hasSelect = false;
    SetActive(gameplayUI, true);
    isPlay = true;
    SetActive(selectUI, false);
    if (AdDisplayer* ads = AdDisplayer::Instance) {
        ads->CheckShowInterstitialAd();
    }
}

void PlayerController::OnCompleteLoadingModel() {
    StartCoroutine(CR_OnCompleteLoadingModel());
}

engine::Task PlayerController::CR_OnCompleteLoadingModel() {
    co_await engine::EndOfFrame{};
    if (engine::Node* palette = colorNumberScrollView.Get()) {
        if (auto* scroll = palette->GetComponent<ScrollViewController>()) {
            // The palette is filled before the colour event below is raised, so its entries exist
            // when listeners hear which colour is current.
            scroll->CreateColorNumber();
        }
    }
    CountColorCurrentModel();
    ChangeCurrentColorEvent.Raise(currentColorIndex);
    StartCoroutine(CR_CheckCubeRemain());
    isPlay = true;
    hasDelete = false;
}

// Appends to colorIndexRemain, so the list must be empty on entry; OpenModel clears it. With
// groups 0 and 2 of four already finished, the list becomes {1, 3} and colour 1 is selected. When
// no group has cubes left, colour 0 is taken.
void PlayerController::CountColorCurrentModel() {
    const int groups = ColourGroupCount(currentModel.Get());
    for (int i = 0; i < groups; ++i) {
        if (const ColorController* group = Group(i); group != nullptr && !group->listCubeRemains.empty()) {
            colorIndexRemain.push_back(i);
        }
    }
    currentColorIndex = colorIndexRemain.empty() ? 0 : colorIndexRemain.front();
    const ColorController* selected = Group(currentColorIndex);
    currentColorObject = selected != nullptr ? selected->GetNode() : nullptr;
    SetNumberMaterial(currentColorIndex, selectColor);
}

// --- remaining count ---

engine::Task PlayerController::CR_CheckCubeRemain() {
    co_await engine::EndOfFrame{};
    if (ColorController* group = SelectedGroup()) {
        if (group->cubeRemain <= 0) {
            SetRemainShown(false);
        } else {
            ShowTextCubeRemain(group->ShowRemain());
        }
    }
}

// Zero or a negative count hides the counter and leaves its text and swatch untouched.
void PlayerController::ShowTextCubeRemain(int remain) {
    if (remain <= 0) {
        SetRemainShown(false);
        return;
    }
    SetRemainShown(true);
    if (engine::Text* text = numberCube.Get()) {
        text->text = std::to_string(remain);
    }
    TintRemainSwatch();
}

void PlayerController::TintRemainSwatch() {
    const ColorController* group = SelectedGroup();
    engine::Image* swatch = imgCube.Get();
    if (group != nullptr && swatch != nullptr) {
        swatch->color = group->currentColor;
    }
}

engine::Task PlayerController::CR_HideRemainContainer() {
    co_await engine::WaitForSeconds{kHideRemainDelay};
    SetRemainShown(false);
}

void PlayerController::SetRemainShown(bool shown) {
    SetActive(remainCubeContainer, shown);
}

// --- painting ---

void PlayerController::HandleTouch() {
    const bool down = engine::Input::GetMouseButton(0);
    // A press paints only while canMove is false and fewer than two fingers are down, so a pinch
    // leaves no paint behind. An armed bomb ignores both conditions.
    const bool gate = (!canMove && engine::Input::TouchCount() < 2) || activeBlock;
    const engine::Camera* camera = engine::Camera::Main();
    engine::RaycastHit hit;
    if (down && gate && camera != nullptr &&
        engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vec3(engine::Input::MousePosition(), 0.0f)),
                                 hit, kRayLength)) {
        engine::Node* node = hit.node();
        if (auto* cube = node != nullptr ? node->GetComponent<CubeController>() : nullptr) {
            if (activeBlock) {
                // A bomb aimed at a cube that is already painted, or whose block has gone off, is
                // ignored and stays armed.
                if (!cube->hasActiveBlock && !cube->hasColored) {
                    DropBomb(*cube);
                }
            } else if (CanPaint(*node, *cube)) {
                PaintCube(*node, *cube);
            }
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        if (isPainting) {
            if (TutorialManager::CurrentStepOrDone() == TutorialStep::Paint) {
                CompletePaintTutorial.Raise();
            }
            isPainting = false;
            // The end of a stroke asks for a save without delay. This can bring forward the write
            // that PaintCube planned, but the cooldown since the last write still holds.
            RequestProgressSave(0.0);
        }
        canMove = true;
    }
}

// A disabled renderer marks a cube as unpainted. The colour must match the selected one, and
// during the tutorial painting is allowed only in the Paint step.
bool PlayerController::CanPaint(const engine::Node& node, const CubeController& cube) const {
    const auto* renderer = node.GetComponent<engine::MeshRenderer>();
    const TutorialStep step = TutorialManager::CurrentStepOrDone();
    return renderer != nullptr && !renderer->Enabled() && cube.colorIndex == currentColorIndex &&
           !cube.hasColored && (step == TutorialStep::Paint || step == TutorialStep::Done);
}

void PlayerController::PaintCube(engine::Node& node, CubeController& cube) {
    if (Model::currentData && Model::currentData->listColoredObjectIndex) {
        // CanPaint has made sure that the cube belongs to the current colour, so the colour index
        // is also the index of its group. Together with the sibling index it forms the pair that
        // Model::CubeAt resolves when the record is loaded.
        Model::currentData->listColoredObjectIndex->emplace_back(currentColorIndex, node.GetSiblingIndex());
    }
    cube.ActiveObject();
    if (auto* group = node.Parent()->GetComponent<ColorController>()) {
        group->RemoveFromList(&node, false, true);
    }
    // The order of this list is the order in which the replay rebuilds the cubes.
    coloredObject.emplace_back(&node);
    coloredObjectCount = static_cast<int>(coloredObject.size());
    // A long stroke is not all at risk until it ends: what it paints is written within
    // kSaveCooldown.
    recordUnsaved_ = true;
    RequestProgressSave(kSaveCooldown);
    if (hasEffect) {
        HideMarker();
    }
    PlayEffect(false);
    isPainting = true;
}

void PlayerController::PlayEffect(bool bomb) {
    SoundManager* sounds = SoundManager::Instance;
    if (sounds == nullptr) {
        return;
    }
    SoundManager::Sound& sound = bomb ? sounds->bombPaint : sounds->paint;
    if (sound.clip) {
        sounds->PlaySound(sound, false, true, 1);
    }
}

// --- colour selection ---

ColorController* PlayerController::Group(int colorIndex) const {
    // The ground quad's index passes the range check but yields null, because that node has no
    // ColorController. Callers therefore need only one null test for a bad index, a missing model
    // and a child that is no group.
    const engine::Node* root = currentModel.Get();
    if (root == nullptr || colorIndex < 0 || colorIndex >= static_cast<int>(root->ChildCount())) {
        return nullptr;
    }
    return root->GetChild(static_cast<std::size_t>(colorIndex))->GetComponent<ColorController>();
}

ColorController* PlayerController::SelectedGroup() const {
    const engine::Node* node = currentColorObject.Get();
    return node != nullptr ? node->GetComponent<ColorController>() : nullptr;
}

// The material is shared by the numbers of a whole colour, so one change shows on the entire
// group. It also outlasts the model, which is why the tint has to be set back to white explicitly.
void PlayerController::SetNumberMaterial(int colorIndex, engine::Color color) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(numberMaterials.size()) ||
        !numberMaterials[colorIndex]) {
        engine::Log::Warning(engine::Format("No number material for colour index {0}", colorIndex));
        return;
    }
    numberMaterials[static_cast<std::size_t>(colorIndex)]->color = color;
}

void PlayerController::SelectColor(int colorIndex) {
    if (ColorController* previous = SelectedGroup()) {
        previous->showRemain = false;
    }
    // The old colour is turned white before the new one is tinted. In this order, choosing the
    // colour that is already selected still ends with its numbers tinted.
    SetNumberMaterial(currentColorIndex, engine::Color::White());
    currentColorIndex = colorIndex;
    SetNumberMaterial(colorIndex, selectColor);
    ColorController* group = Group(currentColorIndex);
    currentColorObject = group != nullptr ? group->GetNode() : nullptr;
    ChangeCurrentColorEvent.Raise(currentColorIndex);
    // For an index without a group the colour still changes and the event is raised, but the
    // counter keeps its last state.
    if (group != nullptr) {
        ShowTextCubeRemain(group->ShowRemain());
    }
}

// With {1, 3} remaining, a request for 3 selects it. A request for 2 with checkPainted makes 2
// current, but without a tint and with the counter hidden; without checkPainted the first
// remaining colour, 1, is selected instead. When nothing remains and play is on, the counter is
// hidden and the completion replay is scheduled.
void PlayerController::ChangeColorIndex(int colorIndex, bool checkPainted, bool /*checkDie*/) {
    const ColorController* requested = Group(colorIndex);
    const bool available =
        std::find(colorIndexRemain.begin(), colorIndexRemain.end(), colorIndex) != colorIndexRemain.end() &&
        requested != nullptr && !requested->bePainted;
    if (available) {
        SelectColor(colorIndex);
    } else if (checkPainted) {
        SetNumberMaterial(currentColorIndex, engine::Color::White());
        currentColorIndex = colorIndex;
        currentColorObject = requested != nullptr ? requested->GetNode() : nullptr;
        ChangeCurrentColorEvent.Raise(currentColorIndex);
        SetRemainShown(false);
    } else if (colorIndexRemain.empty()) {
        if (isPlay) {
            StartCoroutine(CR_HideRemainContainer());
            StartReBuildModel();
        }
    } else {
        SelectColor(colorIndexRemain.front());
    }
}

void PlayerController::ShowColorScroll(bool isShow) {
    SetActive(colorScrollView, isShow);
}

// --- magnifier and bombs ---

void PlayerController::FindCubeRemain() {
    // The stock is checked here, while the magnifier itself is spent in TurnToRemainingCube, and
    // only if a cube is really shown.
    MagnifierManager* magnifiers = MagnifierManager::Instance;
    if (magnifiers == nullptr || magnifiers->Magnifiers() < 1) {
        AskForMore(GameManager::Instance != nullptr ? GameManager::Instance->getMoreHintMessage : "",
                   magnifiers != nullptr ? magnifiers->GetNode() : nullptr);
        return;
    }
    TurnToRemainingCube(true);
}

bool PlayerController::FindCubeRemainTutorial() {
    return TurnToRemainingCube(false);
}

// Points camera and marker at the first cube left in the selected group and returns whether it did
// so. The tutorial passes spend as false and so shows a cube for free.
bool PlayerController::TurnToRemainingCube(bool spend) {
    if (hasRebuild) {
        return false;
    }
    ColorController* group = SelectedGroup();
    engine::Node* cube =
        group != nullptr && !group->listCubeRemains.empty() ? group->listCubeRemains.front().Get() : nullptr;
    // Asking again while the same cube is still first in the list does nothing, so a second press
    // costs no second magnifier.
    if (cube == nullptr || cube == cubeFound.Get()) {
        return false;
    }
    cubeFound = cube;
    const auto* filter = cube->GetComponent<engine::MeshFilter>();
    // Half the cube's height in the world: a mesh 1 unit high at scale 0.1 gives 0.05. The marker
    // is moved this far from the centre towards the camera, so that it is not buried inside the
    // cube.
    const float h = filter != nullptr && filter->mesh
                        ? filter->mesh->ComputeBounds().Size().y * 0.5f * cube->LossyScale().y
                        : 0.0f;
    const CubeController* controller = cube->GetComponent<CubeController>();
    if (CameraMovement* camera = cameraMovement.Get(); camera != nullptr && controller != nullptr) {
        camera->MoveCamera(controller->visibleFace, cube);
    }
    if (engine::Node* marker = pointEffect.Get()) {
        const engine::Camera* main = engine::Camera::Main();
        const engine::Vec3 offset =
            main != nullptr ? main->GetNode()->Position() - cube->Position() : engine::Vec3(0);
        const float length = glm::length(offset);
        const engine::Vec3 direction = length > kMarkerEpsilon ? offset / length : engine::Vec3(0.0f);
        marker->SetPosition(cube->Position() + h * direction);
        marker->SetActive(true);
        if (auto* effect = marker->GetComponent<engine::PulseRing>()) {
            effect->Play();
        }
        hasEffect = true;
    }
    // Payment comes after the early returns above, so a search that finds nothing new is not
    // charged.
    if (MagnifierManager* magnifiers = MagnifierManager::Instance; magnifiers != nullptr && spend) {
        magnifiers->RemoveMagnifiers(1);
    }
    if (SoundManager* sounds = SoundManager::Instance; sounds != nullptr && sounds->magnifiers.clip) {
        sounds->PlaySound(sounds->magnifiers, false, true, 1);
    }
    return true;
}

void PlayerController::HideMarker() {
    SetActive(pointEffect, false);
    hasEffect = false;
}

void PlayerController::AskForMore(const std::string& message, engine::Node* inventory) {
    PopUpController* popup = PopUpController::Instance;
    if (popup == nullptr) {
        engine::Log::Warning("No popup to offer more boosters: " + message);
        return;
    }
    popup->SetMassage(message);
    popup->ShowPopUp(true, inventory, nullptr, PopupType::Unlock);
}

// Works as a switch: the first press arms the bomb, the second disarms it without spending
// anything. The stock is only checked here; DropBomb takes the bomb away.
void PlayerController::ActiveBlock() {
    if (activeBlock) {
        FinishActiveBlock();
        return;
    }
    BombManager* bombs = BombManager::Instance;
    if (bombs == nullptr || bombs->Bombs() < 1) {
        AskForMore(GameManager::Instance != nullptr ? GameManager::Instance->getMoreBombMessage : "",
                   bombs != nullptr ? bombs->GetNode() : nullptr);
        return;
    }
    if (hasEffect) {
        HideMarker();
    }
    activeBlock = true;
    // No colour's numbers stand out while a bomb, which paints any colour, is armed.
    SetNumberMaterial(currentColorIndex, engine::Color::White());
    bombs->DisplayHighLight(true);
}

// Undoes what arming changed. BackAction also calls it with no bomb armed, in which case it only
// tints the current colour again and switches the highlight off.
void PlayerController::FinishActiveBlock() {
    activeBlock = false;
    SetNumberMaterial(currentColorIndex, selectColor);
    if (BombManager* bombs = BombManager::Instance) {
        bombs->DisplayHighLight(false);
    }
}

void PlayerController::DisarmBomb() {
    if (activeBlock) {
        FinishActiveBlock();
    } else if (BombManager* bombs = BombManager::Instance) {
        // With no bomb armed only the highlight is cleared. FinishActiveBlock is not used for
        // this, as it would also tint the current colour's numbers.
        bombs->DisplayHighLight(false);
    }
}

void PlayerController::DropBomb(CubeController& cube) {
    // A press on an interface element (the bomb button pressed again to cancel, say) is not
    // a drop on the cube behind it.
    if (engine::EventSystem::IsPointerOverUI(engine::Input::MousePosition())) {
        return;
    }
    const engine::Node* block = cube.currentBlockObject.Get();
    if (block == nullptr || block->GetComponent<BlockOfCube>() == nullptr) {
        // Nothing would be painted: the bomb stays armed and unspent.
        if (engine::Input::GetMouseButtonDown(0)) {
            engine::Log::Warning(
                engine::Format("Cube {0} of colour {1} has no bomb block; the bomb stays armed",
                               cube.GetNode()->GetSiblingIndex(), cube.colorIndex + 1));
        }
        return;
    }
    PlayEffect(true);
    if (BombManager* bombs = BombManager::Instance) {
        bombs->RemoveBombs(1);
    }
    cube.ActiveBlock();
    FinishActiveBlock();
    // Saving comes after the block has been activated, so that the write is requested for the
    // state after the drop.
    SaveProgressThrottled();
}

// --- leaving ---

void PlayerController::HandleBackBtn() {
    // Forgetting the found cube lets the magnifier point at it again later. During a replay the
    // first press only ends the replay; leaving the model takes another.
    cubeFound.Reset();
    if (hasRebuild) {
        FinishRebuild(true);
        return;
    }
    BackAction();
}

// Leaves the model without destroying it: it is saved, hidden and kept for ContinuePlaying. The
// save and the update of the catalogue button come before the model is deactivated, while it can
// still be seen.
void PlayerController::BackAction() {
    if (hasEffect) {
        HideMarker();
    }
    if (engine::Node* model = currentModel.Get()) {
        if (!hasRebuild) {
            SaveGame();
            if (model->ActiveSelf()) {
                if (CharacterSelectManager* screen = CharacterSelectManager::Instance) {
                    screen->UpdateCurrentBtnTexture();
                }
            }
        }
        FinishActiveBlock();
        model->SetActive(false);
    }
    // A completion that is still waiting to replay is over with the visit.
    StopCoroutine(startRebuildTask_);
    startRebuildTask_ = {};
    ExitPlayingMode.Raise();
    SetActive(gameplayUI, false);
    isPlay = false;
    SetActive(selectUI, true);
}

void PlayerController::Die() {
    PlayerDied.RaiseIfAny();
}

// --- saving ---

void PlayerController::SaveGame() {
    // The record first: the capture can take long (the first one of a run renders and encodes
    // a picture), and progress must not wait for a picture.
    WriteRecord();
    // When the application is quitting, only the record is written and no capture is started.
    if (!isQuit) {
        const engine::Camera* main = engine::Camera::Main();
        if (auto* capture = main != nullptr ? main->node().GetComponent<TakeScreenShot>() : nullptr) {
            capture->StartScreenShot();
        } else {
            engine::Log::Warning("No thumbnail is taken: the main camera has no TakeScreenShot");
        }
    }
}

void PlayerController::WriteRecord() {
    // Clearing the flag here, whoever asked for the write, keeps a progress task that is still
    // waiting from writing the same changes again.
    recordUnsaved_ = false;
    const std::shared_ptr<JsonData>& data = Model::currentData;
    if (!data) {
        return;
    }
    const int model = CharacterManager::CurrentCharacterIndex() + 1;
    const int pack = CharacterManager::CurrentCharacterPackIndex() + 1;
    data->modelIndex = model;
    data->packModelIndex = pack;
    if (DataController* store = DataController::Instance()) {
        store->WriteSaveData(data, model, pack);
    }
}

// Saves at once and then ignores further calls for half a second. The ignored calls are dropped,
// not carried out later.
void PlayerController::SaveGameWithDelay() {
    if (canSave) {
        StartCoroutine(CR_SaveGameWithDelay());
    }
}

engine::Task PlayerController::CR_SaveGameWithDelay() {
    canSave = false;
    SaveGame();
    co_await engine::WaitForSeconds{kSaveCooldown};
    canSave = true;
}

void PlayerController::SaveProgressThrottled() {
    recordUnsaved_ = true;
    RequestProgressSave(0.0);
}

// Plans at most one write at a time. With the last write at 10.0, a cube painted at 10.2 with a
// delay of 0.5 is due at 10.7. If the stroke ends at 10.3, the new request is due at 10.5, the end
// of the cooldown, and the smaller value wins. A due time that is already reached is served
// immediately, without a task.
void PlayerController::RequestProgressSave(double delay) {
    if (!recordUnsaved_) {
        return;
    }
    const double now = engine::Time::Now();
    const double due = std::max(now + delay, lastProgressWrite_ + kSaveCooldown);
    if (ProgressSaveRunning()) {
        progressSaveDue_ = std::min(progressSaveDue_, due);
    } else if (due <= now) {
        SaveUnsavedProgress();
    } else {
        progressSaveDue_ = due;
        progressSaveTask_ = StartCoroutine(CR_SaveProgress());
    }
}

bool PlayerController::ProgressSaveRunning() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime != nullptr && progressSaveTask_ && runtime->Tasks().IsRunning(progressSaveTask_);
}

engine::Task PlayerController::CR_SaveProgress() {
    // The due time can move closer while this waits (a stroke ends).
    while (engine::Time::Now() < progressSaveDue_) {
        // Polling frame by frame lets the loop notice a due time that has moved; one long wait
        // would have its end fixed at the start.
        co_await engine::NextFrame{};
    }
    SaveUnsavedProgress();
}

void PlayerController::SaveUnsavedProgress() {
    // Only the open model's own changes: after leaving it (saved then) or deleting its
    // progress (the model is gone) there is nothing to write.
    if (recordUnsaved_ && currentModel.Get() != nullptr) {
        WriteRecord();
        lastProgressWrite_ = engine::Time::Now();
    }
}

// A planned write may still be waiting for its due time, and after quitting its task would not run
// again.
void PlayerController::OnApplicationQuit() {
    SaveUnsavedProgress();
}

void PlayerController::OnApplicationPause(bool paused) {
    // A phone may end a paused application without a quit call, so unsaved progress is written
    // now, whatever the cooldown says.
    if (paused) {
        SaveUnsavedProgress();
    }
}

// --- thumbnail cache ---

void PlayerController::StartLoadSprite() {
    // A limit of zero or less loads a picture for each model. With a limit of 20, the first 20
    // models in pack order get a cache entry, whether or not they have a file of their own; for
    // the rest LoadSprite only notes which are painted, and their pictures are loaded when a cell
    // asks.
    const CharacterManager* packs = CharacterManager::Instance;
    if (packs == nullptr) {
        return;
    }
    for (std::size_t p = 0; p < packs->characterPacks.size(); ++p) {
        std::map<int, SpriteObject>& pack = modelSprites[static_cast<int>(p)];
        const std::size_t models = packs->characterPacks[p].charactersInPack.size();
        for (std::size_t m = 0; m < models; ++m) {
            const int packIndex = static_cast<int>(p);
            const int modelIndex = static_cast<int>(m);
            if (spriteLoadLimit <= 0) {
                LoadSprite(packIndex, modelIndex, pack, true);
            } else if (spriteLoadedCount < spriteLoadLimit) {
                LoadSprite(packIndex, modelIndex, pack, true);
                ++spriteLoadedCount;
            } else {
                LoadSprite(packIndex, modelIndex, pack, false);
            }
        }
    }
}

// Does two jobs: with isLoad it fills the cache entry, and in either case it lists the model as
// painted if a thumbnail file exists. Models without a file use the shipped picture, which may be
// null.
void PlayerController::LoadSprite(int packIndex, int modelIndex, std::map<int, SpriteObject>& pack,
                                  bool isLoad) {
    const std::string path = ThumbnailReadPath(packIndex, modelIndex);
    const ModelInPack* model = nullptr;
    if (const CharacterManager* packs = CharacterManager::Instance;
        packs != nullptr && packIndex >= 0 &&
        static_cast<std::size_t>(packIndex) < packs->characterPacks.size()) {
        const auto& models = packs->characterPacks[static_cast<std::size_t>(packIndex)].charactersInPack;
        if (modelIndex >= 0 && static_cast<std::size_t>(modelIndex) < models.size()) {
            model = &models[static_cast<std::size_t>(modelIndex)];
        }
    }
    const engine::SpritePtr shipped = model != nullptr ? model->screenShot : nullptr;
    if (!engine::FileSystem::Exists(path)) {
        if (isLoad) {
            pack[modelIndex] = SpriteObject{shipped, {}, false};
        }
        return;
    }
    if (isLoad) {
        // An undecodable file keeps the shipped picture rather than showing nothing.
        const engine::TexturePtr texture = GetTextureByIndex(packIndex, modelIndex, false);
        pack[modelIndex] = SpriteObject{texture ? engine::Sprite::Create(texture) : shipped, {}, true};
    }
    const ModelColored pair{packIndex, modelIndex};
    // The same model can be loaded more than once, so the pair is looked up first to keep the
    // painted list free of duplicates.
    if (std::find(modelColoreds.begin(), modelColoreds.end(), pair) == modelColoreds.end()) {
        modelColoreds.push_back(pair);
    }
}

engine::TexturePtr PlayerController::GetTextureByIndex(int packIndex, int modelIndex,
                                                       bool fromResource) const {
    const std::string path = fromResource ? engine::FileSystem::ApplicationDataPath() + "/screenshots/" +
                                                ThumbnailBaseName(packIndex, modelIndex) + ".png"
                                          : ThumbnailReadPath(packIndex, modelIndex);
    return engine::LoadPng(path, kMaxThumbnailSide);
}

// A cached picture is shown at once. Otherwise the request is queued, and a load is started from
// here only when the queue was empty before. The cell is kept with the request and looked up again
// when its turn comes, as it may be gone by then.
void PlayerController::StartGetSprite(int packIndex, int modelIndex, engine::Node* cell) {
    if (const auto pack = modelSprites.find(packIndex);
        pack != modelSprites.end() && pack->second.contains(modelIndex)) {
        GetModelSpriteByIndex(packIndex, modelIndex, cell);
        return;
    }
    loadSpriteQueue.push_back(PictureLoad{packIndex, modelIndex, cell});
    if (loadSpriteQueue.size() == 1) {
        StartNextPictureLoad();
    }
}

void PlayerController::StartNextPictureLoad() {
    PictureLoad next = std::move(loadSpriteQueue.front());
    loadSpriteQueue.pop_front();
    StartCoroutine(CR_LoadSprite(std::move(next)));
}

engine::Task PlayerController::CR_LoadSprite(PictureLoad load) {
    GetModelSpriteByIndex(load.packIndex, load.modelIndex, load.cell.Get());
    co_await engine::NextFrame{};
}

// Returns the picture and, if there is a cell with an image, puts it there. A null cell is
// allowed: the picture is still loaded and cached for the next request.
engine::SpritePtr PlayerController::GetModelSpriteByIndex(int packIndex, int modelIndex, engine::Node* cell) {
    ModelCallBack* callBack = cell != nullptr ? cell->GetComponent<ModelCallBack>() : nullptr;
    engine::Image* image = callBack != nullptr ? callBack->modelImg.Get() : nullptr;
    std::map<int, SpriteObject>& pack = modelSprites[packIndex];
    if (const auto cached = pack.find(modelIndex); cached != pack.end()) {
        if (image != nullptr) {
            image->sprite = cached->second.thisSprite;
        }
        return cached->second.thisSprite;
    }
    LoadSprite(packIndex, modelIndex, pack, true);
    // With isLoad true, LoadSprite stores an entry whether or not the file exists, so this lookup
    // finds one, though its sprite may be null.
    const engine::SpritePtr sprite = pack[modelIndex].thisSprite;
    if (image != nullptr) {
        image->sprite = sprite;
    }
    if (!loadSpriteQueue.empty()) {
        StartNextPictureLoad();
    }
    return sprite;
}

void PlayerController::SetColoredCount() {
    engine::Node* list = coloredObjectTab.Get();
    if (list == nullptr) {
        return;
    }
    // The count follows modelColoreds itself: a list that was never shown has not taken its
    // count yet, so counting from the list's own would go wrong.
    const int count = static_cast<int>(modelColoreds.size());
    // The count goes to both components: InitOnStart holds it for a list that has not been shown
    // yet, and the scroll list is refilled from the start if it is there.
    if (auto* init = list->GetComponent<InitOnStart>()) {
        init->totalCount = count;
    }
    if (auto* scroll = list->GetComponent<engine::ScrollList>()) {
        scroll->totalCount = count;
        scroll->RefillCells(0);
    }
}

// Brings the painted list, the visible catalogue cell and the cache to the same picture.
// toOriginalTexture means the model counts as unpainted again and leaves the list. A model that is
// already listed only gets its picture replaced, so the list is not refilled and keeps its scroll
// position.
void PlayerController::ChangeSpriteByIndex(int packIndex, int modelIndex, const engine::SpritePtr& newSprite,
                                           bool toOriginalTexture) {
    const ModelColored pair{packIndex, modelIndex};
    const auto listed = std::find(modelColoreds.begin(), modelColoreds.end(), pair);
    if (toOriginalTexture) {
        if (listed != modelColoreds.end()) {
            modelColoreds.erase(listed);
        }
        SetColoredCount();
    } else if (listed == modelColoreds.end()) {
        modelColoreds.push_back(pair);
        SetColoredCount();
    }
    if (CharacterSelectManager* screen = CharacterSelectManager::Instance) {
        screen->ChangeSpriteRelativeModelCell(packIndex, modelIndex, newSprite);
    }
    std::map<int, SpriteObject>& pack = modelSprites[packIndex];
    if (const auto cached = pack.find(modelIndex); cached != pack.end()) {
        cached->second.thisSprite = newSprite;
    } else {
        pack[modelIndex] = SpriteObject{newSprite, {}, !toOriginalTexture};
    }
}

// --- completion replay ---

void PlayerController::StartReBuildModel() {
    // The task handle is kept so that leaving or changing the model can cancel the replay before
    // it begins.
    startRebuildTask_ = StartCoroutine(CR_StartRebuildModel());
}

void PlayerController::Complete() {
    StartReBuildModel();
}

engine::Task PlayerController::CR_StartRebuildModel() {
    co_await engine::EndOfFrame{};
    if (coloredObject.empty()) {
        co_return;
    }
    // The handle is copied before the long wait, so that the check afterwards can tell whether
    // another model has been opened in the meantime.
    const engine::Handle<engine::Node> model = currentModel;
    if (model.Get() != nullptr) {
        SaveGame();
        if (CharacterSelectManager* screen = CharacterSelectManager::Instance) {
            screen->UpdateCurrentBtnTexture();
        }
    }
    co_await engine::WaitForSeconds{kRebuildStartDelay};
    // Leaving in the meantime (play ended, the model hidden or replaced) cancels the replay:
    // it would put the completion panel over the catalogue.
    if (hasRebuild || !isPlay || model.Get() == nullptr || model != currentModel ||
        !model->ActiveInHierarchy()) {
        co_return;
    }
    // Group and ground renderers are switched off for the replay, and FinishRebuild switches them
    // on again. hasRebuild has to be true for that, since it skips the clean-up otherwise.
    SetRootRenderersEnabled(false);
    hasRebuild = true;
    rebuildTask_ = StartCoroutine(CR_RebuildAllCube());
    RebuildModel.RaiseIfAny();
}

engine::Task PlayerController::CR_RebuildAllCube() {
    co_await engine::EndOfFrame{};
    // The loop uses an index and reads the size again after each wait, because the list can change
    // while the task sleeps and an iterator might then be invalid.
    for (std::size_t i = 0; i < coloredObject.size(); ++i) {
        BuildCube(static_cast<int>(i));
        co_await engine::WaitForSeconds{timeCreate};
    }
    co_await engine::NextFrame{};
    // Reached only when the replay runs to its end; a replay stopped by FinishRebuild or
    // StopRebuildTasks does not raise this event.
    CompleteRebuild.RaiseIfAny();
}

void PlayerController::BuildCube(int index) {
    if (index < 0 || index >= static_cast<int>(coloredObject.size())) {
        return;
    }
    engine::Node* cube = coloredObject[static_cast<std::size_t>(index)].Get();
    // A cube destroyed since it was painted is skipped, and the replay goes on with the next one.
    if (cube == nullptr || cube->Parent() == nullptr) {
        return;
    }
    if (auto* group = cube->Parent()->GetComponent<ColorController>()) {
        group->RebuildCube(cube);
    }
}

bool PlayerController::IsReplaying() const {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime != nullptr && rebuildTask_ && runtime->Tasks().IsRunning(rebuildTask_);
}

// Covers both stages, the wait before a replay and the replay itself. The handles are cleared so
// that later checks do not refer to a stopped task.
void PlayerController::StopRebuildTasks() {
    StopCoroutine(startRebuildTask_);
    StopCoroutine(rebuildTask_);
    startRebuildTask_ = {};
    rebuildTask_ = {};
}

void PlayerController::FinishRebuild(bool raiseEvent) {
    // A replay left before its last cube stops here, so it never runs on into the model
    // that is opened next.
    StopCoroutine(rebuildTask_);
    rebuildTask_ = {};
    // The clean-up applies only if a replay had begun: its merged meshes are destroyed and the
    // root's renderers return. The counter and the camera zoom are refreshed in either case.
    // hasRebuild is cleared after the event, so listeners still see it as true.
    if (hasRebuild) {
        for (const auto& node : objectCombineMeshs) {
            engine::Destroy(node.Get());
        }
        objectCombineMeshs.clear();
        SetRootRenderersEnabled(true);
        if (raiseEvent) {
            EndRebuild.RaiseIfAny();
        }
    }
    StartCoroutine(CR_CheckCubeRemain());
    hasRebuild = false;
    if (CameraMovement* camera = cameraMovement.Get()) {
        camera->CheckCameraZoomSize();
    }
}

void PlayerController::ResetRebuildSetting() {
    hasRebuild = false;
}

void PlayerController::SetRootRenderersEnabled(bool enabled) {
    engine::Node* root = currentModel.Get();
    if (root == nullptr) {
        return;
    }
    // Covers the direct children of the root only, which are the groups and the ground quad; the
    // cubes' own renderers keep their state.
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        if (auto* renderer = root->GetChild(i)->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(enabled);
        }
    }
}

}  // namespace Kelvane
