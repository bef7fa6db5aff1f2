/*
 * Builds the game's scene in code from the loaded configuration. Register hands the runtime a
 * callback that runs Build, and Build creates the services, manager, catalogue, camera, screens
 * and panels in a fixed order, because later steps take the nodes and components made by earlier
 * ones. Where a component's fields must be complete before it comes to life, its node is held
 * inactive until they are filled in. Services whose static Instance is already set are reused
 * after a reload, while the screens, the camera and the painting controller are made anew and
 * wired up again.
 */
#include "game/GameSceneBuilder.h"

#include "ads/AdDisplayer.h"
#include "camera/CameraMovement.h"
#include "camera/TurningColliders.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/TakeScreenShot.h"
#include "catalogue/ThumbnailCamera.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/PulseRing.h"
#include "game/CatalogueScreen.h"
#include "game/CoinManager.h"
#include "game/DailyRewardController.h"
#include "game/GameManager.h"
#include "game/NumberMaterials.h"
#include "game/PaintingScreen.h"
#include "game/PanelsScreen.h"
#include "game/ScoreManager.h"
#include "game/TutorialScreen.h"
#include "game/UIManager.h"
#include "palette/BombManager.h"
#include "palette/MagnifierManager.h"
#include "palette/ScrollViewController.h"
#include "persistence/DataController.h"
#include "sharing/ScreenshotSharer.h"
#include "sharing/ShareUIController.h"
#include "sound/SoundManager.h"

namespace Kelvane {

namespace {

engine::Color kBackground{0.93f, 0.94f, 0.96f, 1.0f};
// The space the models stand in (the converter fits each into a unit box on the ground at the
// origin), with a margin: the "Face" colliders of the camera's turn enclose it.
constexpr engine::Vec3 kModelSpaceCentre{0.0f, 0.5f, 0.0f};
// With the centre at y 0.5 the space runs from -0.5 to 1.5 in height and from -1 to 1 sideways. A
// model of height 1 standing on the ground fills 0 to 1, which leaves half a unit above and below
// it.
constexpr float kModelSpaceHalfSize = 1.0f;

void AddSoundManager(engine::Scene& scene, const GameConfig& config) {
    if (SoundManager::Instance != nullptr) {
        return;  // kept from the first load of the scene
    }
    engine::Node* node = scene.CreateNode("SoundManager");
    // Inactive until both audio sources, the sound limit and the clips are in place, so the
    // service does not start half configured.
    node->SetActive(false);
    auto* sounds = node->AddComponent<SoundManager>();
    sounds->maxSimultaneousSounds = config.maxSimultaneousSounds;
    sounds->bgmSource = node->CreateChild("Music")->AddComponent<engine::AudioSource>();
    sounds->sfxSource = node->CreateChild("Effects")->AddComponent<engine::AudioSource>();
    // Holds pointers to the service's own Sound members, so the loop below writes the clips into
    // the service and not into copies. The name doubles as the file name: "coin" loads
    // sounds/coin.wav. A new sound needs an entry here to get its clip.
    const std::pair<SoundManager::Sound*, const char*> named[] = {
        {&sounds->background, "background"}, {&sounds->button, "button"}, {&sounds->coin, "coin"},
        {&sounds->gameOver, "gameOver"},     {&sounds->tick, "tick"},     {&sounds->rewarded, "rewarded"},
        {&sounds->unlock, "unlock"},         {&sounds->paint, "paint"},   {&sounds->bombPaint, "bombPaint"},
        {&sounds->magnifiers, "magnifiers"},
    };
    for (const auto& [sound, name] : named) {
        sound->clip = engine::AudioClip::LoadAsset(std::string("sounds/") + name + ".wav");
    }
    node->SetActive(true);
}

void AddCatalogue(engine::Scene& scene, const GameConfig& config) {
    engine::Node* node = scene.CreateNode("CharacterManager");
    node->SetActive(false);
    // The component is a copy of the configured prototype. The pictures go into this copy, and the
    // shared configuration stays as it was loaded for the next build of the scene.
    auto* packs = node->AddComponent<CharacterManager>(config.characterManager);
    // The shipped pictures are decoded together: one at a time they were most of the
    // start-up's time.
    std::vector<std::string> files;
    // owners[i] is the model that files[i] belongs to. The pointers lead into the component's own
    // vectors, so those must not grow or shrink until the pictures have been handed out.
    std::vector<ModelInPack*> owners;
    // Both loops stop at the shorter list. With three models and two configured pictures the third
    // model keeps the screenShot it has, and surplus picture entries are ignored.
    for (std::size_t p = 0; p < config.screenShots.size() && p < packs->characterPacks.size(); ++p) {
        auto& models = packs->characterPacks[p].charactersInPack;
        for (std::size_t m = 0; m < config.screenShots[p].size() && m < models.size(); ++m) {
            // Models without a picture add no entry, so positions in files differ from positions
            // in the pack. Paths "a.png", "" and "c.png" give files 0 and 1, owned by models 0 and
            // 2.
            if (!config.screenShots[p][m].empty()) {
                files.push_back(engine::FileSystem::ApplicationDataPath() + "/" + config.screenShots[p][m]);
                owners.push_back(&models[m]);
            }
        }
    }
    // The result is matched to files by index. A picture that comes back null costs its model the
    // screenShot and logs a warning, but the scene is still built.
    const std::vector<engine::TexturePtr> pictures = engine::LoadPngs(files, kMaxThumbnailSide);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (pictures[i]) {
            owners[i]->screenShot = engine::Sprite::Create(pictures[i]);
        } else {
            engine::Log::Warning("Model " + owners[i]->modelName + ": screenShot \"" + files[i] +
                                 "\" not loaded");
        }
    }
    node->SetActive(true);
}

CameraMovement* AddCamera(engine::Scene& scene, const GameManager& manager) {
    // The camera is a child of this pivot, and the pivot is also the movement's target.
    engine::Node* pivot = scene.CreateNode("temp");
    engine::Node* node = pivot->CreateChild("Main Camera");
    node->SetTag(engine::kMainCameraTag);
    node->SetActive(false);
    auto* camera = node->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Read from the manager passed in, which Build takes from the configuration and not from the
    // live component.
    camera->orthographicSize = manager.orignalOrthographicSize;
    camera->nearClipPlane = 0.01f;
    camera->farClipPlane = 100.0f;
    camera->backgroundColor = kBackground;
    auto* movement = node->AddComponent<CameraMovement>();
    movement->target = pivot;
    TurningColliders::AddPlane(*node);
    // The returned facings belong to colliders placed around the model space, so changing the
    // centre or half size above also changes what the camera's turn works with.
    movement->facings = TurningColliders::AddFacings(scene, kModelSpaceCentre, kModelSpaceHalfSize);
    node->SetActive(true);
    return movement;
}

// The thumbnail camera stands where it shoots a model at the origin from; TakeScreenShot on
// the main camera takes that place and its size on creation.
void AddThumbnailCamera(engine::Scene& scene, engine::Node& mainCamera) {
    engine::Camera* thumbnail = ThumbnailCamera::Add(*scene.CreateNode("Screenshot Camera"));
    // The main camera's node is already active by now, so the fields travel in a prototype.
    // Setting them after AddComponent would be too late for the creation step that reads them.
    TakeScreenShot capture;
    capture.screenShootCam = thumbnail;
    capture.resolutionWidth = ThumbnailCamera::kResolution;
    mainCamera.AddComponent<TakeScreenShot>(capture);
}

PlayerController* AddPlayer(engine::Scene& scene, const GameConfig& config, const PaintingScreen& screen,
                            CameraMovement* camera, const ModelMaterials& materials,
                            PlayerController::ModelAssetLoader loader) {
    engine::Node* node = scene.CreateNode("PlayerController");
    // Held inactive while the references are filled in. The manager's own link to this controller,
    // the UIManager node and the completion panel are set later still, by Build and AddScreenFlow,
    // so the controller's creation step cannot count on those.
    node->SetActive(false);
    auto* player = node->AddComponent<PlayerController>();
    player->showDebug = config.showDebug;
    player->colorMaterial = materials.colorMaterial;
    player->numberMaterials = materials.numberMaterials;
    player->selectColor = config.gameManager.numberSelectedColor;
    player->loadingUIController = screen.loading;
    player->selectUI = screen.selectUI;
    player->gameplayUI = screen.gameplayUI;
    player->remainCubeContainer = screen.remainCubeContainer;
    player->numberCube = screen.numberCube;
    player->imgCube = screen.imgCube;
    player->colorNumberScrollView = screen.colorNumberScrollView;
    player->colorScrollView = screen.colorScrollView;
    player->cameraMovement = camera;
    // Empty when Build was given no loader factory.
    player->loadModelAsset = std::move(loader);
    engine::Node* marker = scene.CreateNode("PointEffect");
    marker->AddComponent<engine::PulseRing>();
    // The marker starts hidden; the controller gets the node itself and can switch it on.
    marker->SetActive(false);
    player->pointEffect = marker;
    node->SetActive(true);
    return player;
}

// The catalogue screen on the painting screen's catalogue root; it builds its lists before
// the first frame, after the painting controller has looked up the thumbnails.
void AddCatalogueScreen(const PaintingScreen& screen) {
    CatalogueScreen::Build(screen.selectUI, screen.canvas);
}

// Points an inventory at its button's badge and highlight; a kept inventory (after a reload)
// shows its count on the new screen at once.
template <class Inventory>
void BindBooster(Inventory& inventory, const BoosterButton& button, int count) {
    // The new widgets are assigned before the two calls below, since a kept inventory still refers
    // to those of the previous screen and would otherwise update them.
    inventory.countContainer = button.badge;
    inventory.countText = button.count;
    inventory.highlightImg = button.highlight;
    inventory.UpdateCountText(count);
    inventory.DisplayHighLight(false);
}

// The booster inventories: like the sound service they are kept across reloads.
void AddBoosters(engine::Scene& scene, const PaintingScreen& screen) {
    // The two inventories are checked separately, so one that is missing is created without
    // touching the other.
    if (BombManager::Instance == nullptr) {
        scene.CreateNode("BombManager")->AddComponent<BombManager>();
    }
    if (MagnifierManager::Instance == nullptr) {
        scene.CreateNode("MagnifierManager")->AddComponent<MagnifierManager>();
    }
    // Instance is dereferenced without a check, so both managers must have registered themselves
    // by the time AddComponent returns.
    BindBooster(*BombManager::Instance, screen.bomb, BombManager::Instance->Bombs());
    BindBooster(*MagnifierManager::Instance, screen.magnifier, MagnifierManager::Instance->Magnifiers());
}

void BindControls(const PaintingScreen& screen, PlayerController* player) {
    // The handlers capture handles, not raw pointers, and look them up at the time of the press. A
    // press after the controller is gone does nothing.
    engine::Handle<PlayerController> owner = player;
    engine::Handle<engine::Node> picker = screen.colorScrollView;
    screen.pickerButton->onClick.Subscribe([owner, picker] {
        if (PlayerController* p = owner.Get(); p != nullptr && picker.Get() != nullptr) {
            // Asks for the opposite of the picker's current state: a visible picker is hidden, a
            // hidden one shown. That is why the picker must still exist too.
            p->ShowColorScroll(!picker->ActiveSelf());
        }
    });
    screen.backButton->onClick.Subscribe([owner] {
        if (PlayerController* p = owner.Get()) {
            p->HandleBackBtn();
        }
    });
    screen.bomb.button->onClick.Subscribe([owner] {
        if (PlayerController* p = owner.Get()) {
            p->ActiveBlock();
        }
    });
    screen.magnifier.button->onClick.Subscribe([owner] {
        if (PlayerController* p = owner.Get()) {
            p->FindCubeRemain();
        }
    });
}

// The services the screen flow shows or calls; like the sound service they are kept across
// reloads, so a restart finds them and makes none.
void AddTemplateServices(engine::Scene& scene, const GameConfig& config) {
    // Each service is tested by itself, so a reload creates just those that are absent.
    if (ScoreManager::Instance == nullptr) {
        scene.CreateNode("ScoreManager")->AddComponent<ScoreManager>();
    }
    if (CoinManager::Instance == nullptr) {
        scene.CreateNode("CoinManager")->AddComponent<CoinManager>();
    }
    if (DailyRewardController::Instance == nullptr) {
        scene.CreateNode("DailyRewardController")->AddComponent<DailyRewardController>();
    }
    if (AdDisplayer::Instance == nullptr) {
        engine::Node* node = scene.CreateNode("AdDisplayer");
        // Unlike the three services above, this one takes settings and an ad service, so it stays
        // inactive until its service has been assigned.
        node->SetActive(false);
        node->AddComponent<AdDisplayer>(config.adDisplayer)->service = config.adService.Create();
        node->SetActive(true);
    }
}

// The sharer is kept across reloads like the services above.
void AddScreenshotSharer(engine::Scene& scene, const GameConfig& config) {
    if (ScreenshotSharer::Instance != nullptr) {
        return;
    }
    engine::Node* node = scene.CreateNode("ScreenshotSharer");
    node->SetActive(false);
    // Copied from the configured prototype. On a reload the function returns earlier, so the kept
    // sharer goes on with the settings it was created with.
    node->AddComponent<ScreenshotSharer>(config.screenshotSharer);
    node->SetActive(true);
}

// Binds `button` to one of the screen flow's operations, with the button sound.
void OnClick(engine::Button* button, engine::Handle<UIManager> flow, void (UIManager::*operation)()) {
    // The sound comes before the operation, so it is requested even when the operation closes the
    // panel holding the button. Once the flow is gone, neither happens.
    button->onClick.Subscribe([flow, operation] {
        if (UIManager* ui = flow.Get()) {
            ui->ButtonClickSound();
            (ui->*operation)();
        }
    });
}

// The completion panel leaves through the painting screen's back path: the first press
// leaves the replay; the catalogue button presses again when the replay was left.
void BindCompletePanel(const PanelsScreen& panels, engine::Handle<UIManager> flow, PlayerController* player) {
    engine::Handle<PlayerController> owner = player;
    OnClick(panels.completeShare, flow, &UIManager::ShowScreenShot);
    panels.completeContinue->onClick.Subscribe([owner, flow] {
        if (PlayerController* p = owner.Get()) {
            // The flow is needed for the sound alone. Without it the press still goes back,
            // whereas without the painting controller nothing happens, not even the sound.
            if (UIManager* ui = flow.Get()) {
                ui->ButtonClickSound();
            }
            p->HandleBackBtn();
        }
    });
    panels.completeCatalogue->onClick.Subscribe([owner, flow] {
        if (PlayerController* p = owner.Get()) {
            if (UIManager* ui = flow.Get()) {
                ui->ButtonClickSound();
            }
            // The flag is read before either call, since the first call may change it. With
            // hasRebuild true HandleBackBtn runs twice, first out of the replay and then out of
            // the painting; with false it runs once.
            if (p->hasRebuild) {
                p->HandleBackBtn();
            }
            p->HandleBackBtn();
        }
    });
}

void BindPanels(const PanelsScreen& panels, engine::Handle<UIManager> flow) {
    OnClick(panels.settingsButton, flow, &UIManager::ShowSettingsUI);
    // The backdrop counts as a close button, so a press outside the settings panel closes it as
    // well.
    for (engine::Button* close : {panels.settingsBackdrop, panels.settingsClose, panels.settingsDone}) {
        OnClick(close, flow, &UIManager::HideSettingsUI);
    }
    // Both buttons of a pair call the same toggle. The handler does not pass on which one was
    // pressed, so the outcome cannot depend on it. The music pair below works alike.
    for (engine::Button* sound : {panels.soundOnBtn, panels.soundOffBtn}) {
        OnClick(sound, flow, &UIManager::ToggleSound);
    }
    for (engine::Button* music : {panels.musicOnBtn, panels.musicOffBtn}) {
        OnClick(music, flow, &UIManager::ToggleMusic);
    }
    OnClick(panels.rewardCollect, flow, &UIManager::HideRewardUI);
    OnClick(panels.characterClose, flow, &UIManager::CloseCharacterSelectionScene);
    OnClick(panels.playBtn, flow, &UIManager::StartGame);
    OnClick(panels.restartBtn, flow, &UIManager::RestartGame);
    OnClick(panels.leaderboardBtn, flow, &UIManager::ShowLeaderboardUI);
    OnClick(panels.achievementBtn, flow, &UIManager::ShowAchievementsUI);
    OnClick(panels.rateBtn, flow, &UIManager::RateApp);
    OnClick(panels.shareBtn, flow, &UIManager::ShowScreenShot);
    OnClick(panels.share.exitButton, flow, &UIManager::HideShareUI);
    OnClick(panels.dailyRewardBtn, flow, &UIManager::GrabDailyReward);
    OnClick(panels.watchRewardedAdBtn, flow, &UIManager::WatchRewardedAd);
}

// The panels of the screen flow and the UIManager that switches them.
void AddScreenFlow(engine::Scene& scene, const PaintingScreen& screen, PlayerController* player) {
    // Built from the painting screen, so that screen has to exist first. The flow switches nodes
    // of both.
    const PanelsScreen panels = PanelsScreen::Build(scene, screen);
    engine::Node* node = scene.CreateNode("UIManager");
    node->SetActive(false);
    auto* flow = node->AddComponent<UIManager>();
    flow->backBtn = screen.backButton->GetNode();
    flow->completeUI = panels.completeUI;
    flow->selectionUi = screen.selectUI;
    // The flow is given the parent of the number scroll view, so what it shows or hides is the
    // whole strip around the view. The title below is handled the same way.
    flow->colorScroll = screen.colorNumberScrollView->Parent();
    flow->gameplayUi = screen.gameplayUI;
    flow->mainCanvas = screen.canvas;
    flow->characterSelectionUI = panels.characterSelectionUI;
    flow->header = panels.header;
    flow->title = panels.title->GetNode()->Parent();
    flow->newBestScore = panels.newBestScore;
    flow->playBtn = panels.playBtn->GetNode();
    flow->restartBtn = panels.restartBtn->GetNode();
    flow->menuButtons = panels.menuButtons;
    flow->score = panels.score;
    flow->bestScore = panels.bestScore;
    flow->coinText = panels.coinText;
    flow->dailyRewardBtn = panels.dailyRewardBtn->GetNode();
    flow->dailyRewardBtnText = panels.dailyRewardBtnText;
    flow->rewardUI = panels.rewardUI;
    flow->rewardValueText = panels.rewardValue;
    flow->settingsUI = panels.settingsUI;
    flow->soundOnBtn = panels.soundOnBtn->GetNode();
    flow->soundOffBtn = panels.soundOffBtn->GetNode();
    flow->musicOnBtn = panels.musicOnBtn->GetNode();
    flow->musicOffBtn = panels.musicOffBtn->GetNode();
    flow->modeButton = panels.modeButton;
    flow->modeText = panels.modeText;
    flow->rescanBtn = panels.rescanBtn;
    flow->retargetBtn = panels.retargetBtn;
    flow->watchRewardedAdBtn = panels.watchRewardedAdBtn->GetNode();
    flow->leaderboardBtn = panels.leaderboardBtn->GetNode();
    flow->achievementBtn = panels.achievementBtn->GetNode();
    flow->shareBtn = panels.shareBtn->GetNode();
    flow->shareUI = panels.shareUI;
    flow->shareUIController = panels.share.controller;
    // Activated after the last reference is set; a field added to the flow must be assigned above
    // this line.
    node->SetActive(true);
    // The member named UIManager holds the flow's node, not the component. The controller has been
    // active since AddPlayer, and these two fields are filled in only now because the panels are
    // built after it.
    player->UIManager = node;
    player->completeUI = panels.completeUI;
    BindPanels(panels, flow);
    BindCompletePanel(panels, flow, player);
}

}  // namespace

void GameSceneBuilder::Register(engine::Runtime& runtime, std::shared_ptr<const GameConfig> config,
                                LoaderFactory loaderFactory) {
    // The callback owns a share of the configuration and its own copy of the factory, so both last
    // as long as the registration does. The materials that Build returns are dropped here; a
    // direct caller of Build can use them.
    runtime.RegisterScene(kName, [config = std::move(config), factory = std::move(loaderFactory)](
                                     engine::Scene& scene) { Build(scene, *config, factory); });
}

ModelMaterials GameSceneBuilder::Build(engine::Scene& scene, const GameConfig& config,
                                       const LoaderFactory& loaderFactory) {
    // The returned value is not used. The call comes first so that the data controller is reached
    // before any component of the scene is created.
    DataController::Instance();
    AddSoundManager(scene, config);
    engine::Node* managerNode = scene.CreateNode("GameManager");
    // This node is active from the start, so the prototype has to carry the tuning values in. The
    // live manager inverts speedRebuildModel in Awake, while config.gameManager keeps it in cubes
    // per second.
    auto* manager = managerNode->AddComponent<GameManager>(config.gameManager);
    AddCatalogue(scene, config);
    CameraMovement* camera = AddCamera(scene, config.gameManager);
    AddThumbnailCamera(scene, camera->node());
    const PaintingScreen screen = PaintingScreen::Build(scene, config);
    ModelMaterials materials = ModelMaterials::Create(config.numberMaterials, engine::Font::Default().get());
    // The factory needs the finished materials, so it runs after their creation. An empty factory
    // leaves the controller with a null loader.
    PlayerController::ModelAssetLoader loader = loaderFactory ? loaderFactory(materials) : nullptr;
    PlayerController* player = AddPlayer(scene, config, screen, camera, materials, std::move(loader));
    // GameManager::Player() returns null until this line, so the steps above must not rely on it
    // while they create their components.
    manager->playerController = player;
    AddBoosters(scene, screen);
    BindControls(screen, player);
    AddCatalogueScreen(screen);
    TutorialScreen::Build(screen.canvas, config.tutorial, screen.gameplayUI, camera);
    // The services and the sharer come before the screen flow, which shows and calls them once its
    // node is active.
    AddTemplateServices(scene, config);
    AddScreenshotSharer(scene, config);
    // Comes last because it needs the screen, the painting controller and the services together.
    AddScreenFlow(scene, screen, player);
    return materials;
}

}  // namespace Kelvane
