/*
 * Builds the whole game scene from a small JSON config and checks that its components carry the
 * configured values and work together. The fixture parses the config, registers the scene with a
 * runtime of its own and loads it at once; the tests then click buttons and step frames by hand,
 * so timed behaviour is counted in frames of 0.125 s. Components are reached through their static
 * Instance pointers or through the player the game manager refers to. Each test calls Build
 * itself, which lets it put stored state in place first.
 */
#include "game/GameSceneBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/AdDisplayer.h"
#include "ads/PopUpController.h"
#include "camera/CameraMovement.h"
#include "catalogue/TakeScreenShot.h"
#include "catalogue/ThumbnailCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/CatalogueCells.h"
#include "game/GameScene.h"
#include "palette/BombManager.h"
#include "palette/MagnifierManager.h"
#include "sound/SoundManager.h"

using namespace Kelvane;

namespace {

struct BuiltScene : FreshRun {
    std::unique_ptr<engine::Runtime> runtime;

    // `gameManager` is the text of a JSON object and is spliced into the config unchanged, so "{}"
    // leaves every game manager setting at its default. The rest of the config is the same for all
    // tests: two packs of one model each.
    void Build(const std::string& gameManager) {
        std::string error;
        auto config = GameConfig::Parse(R"({"gameManager": )" + gameManager + R"(,
            "numberMaterials": {"count": 5}, "loadingUI": {"loadingContent": "WAIT"},
            "characterManager": {"allTabName": "EVERY", "characterPacks": [
              {"packName": "A", "resourcesPath": "a/", "charactersInPack": [{"modelName": "x", "isFree": true}]},
              {"packName": "B", "resourcesPath": "b/", "charactersInPack": [{"modelName": "y"}]}]}})",
                                        "scene.json", error);
        // A failed ASSERT leaves only Build, not the calling test, and `runtime` then stays null.
        ASSERT_TRUE(config) << error;
        runtime = std::make_unique<engine::Runtime>(0.125);
        GameSceneBuilder::Register(*runtime, std::make_shared<const GameConfig>(std::move(*config)));
        runtime->LoadSceneNow(GameSceneBuilder::kName);
    }
    void TearDown() override {
        // The runtime goes first, while the data folder still exists; the base class then deletes
        // the folder.
        runtime.reset();
        FreshRun::TearDown();
    }
};

}  // namespace

TEST_F(BuiltScene, TheComponentsTakeTheConfiguredValues) {
    Build(R"({"countCombineMesh": 7, "speedRebuildModel": 500, "numberSelectedColor": "#336699"})");
    ASSERT_NE(GameManager::Instance, nullptr);
    const GameManager& manager = *GameManager::Instance;
    EXPECT_EQ(manager.countCombineMesh, 7);
    // The config gives cubes per second and the component holds the inverse: 1 / 500 = 0.002.
    EXPECT_FLOAT_EQ(manager.speedRebuildModel, 0.002f);  // seconds per replayed cube
    // The config above does not set the zoom limit, so this is the default.
    EXPECT_EQ(manager.maxZoom, 2.75f);

    PlayerController* player = manager.playerController.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->selectColor, engine::Color::FromBytes(0x33, 0x66, 0x99));
    ASSERT_EQ(player->numberMaterials.size(), 5u);
    EXPECT_NE(player->colorMaterial, nullptr);
    EXPECT_NE(player->numberCube.Get(), nullptr);
    EXPECT_NE(player->colorNumberScrollView.Get(), nullptr);
    EXPECT_FALSE(player->gameplayUI->ActiveSelf());
    EXPECT_TRUE(player->selectUI->ActiveSelf());

    ASSERT_NE(CharacterManager::Instance, nullptr);
    EXPECT_EQ(CharacterManager::Instance->currentPackName, "EVERY");
    ASSERT_EQ(CharacterManager::Instance->characterPacks.size(), 2u);
    // Pack B's model has no "isFree" entry, and a missing entry means not free.
    EXPECT_FALSE(CharacterManager::Instance->characterPacks[1].charactersInPack[0].isFree);

    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.1f);

    ASSERT_NE(SoundManager::Instance, nullptr);
    EXPECT_NE(SoundManager::Instance->paint.clip, nullptr);
    EXPECT_NE(SoundManager::Instance->background.clip, nullptr);
    EXPECT_FALSE(player->loadingUIController->isShowing);
}

TEST_F(BuiltScene, TheStartShowsTheCatalogueAndAChosenCellOpensItsModelBehindTheLoadingOverlay) {
    // Pack 1 is stored before the scene exists, so the pack index 0 expected after the click can
    // only come from the chosen cell.
    CharacterManager::SetCurrentCharacterPackIndex(1);
    Build("{}");
    runtime->Step();
    PlayerController& player = *GameManager::Instance->playerController;
    LoadingUIController& loading = *player.loadingUIController;
    EXPECT_TRUE(player.selectUI->ActiveSelf());
    EXPECT_FALSE(loading.isShowing);
    EXPECT_EQ(GameManager::GameCount(), 0) << "nothing opens by itself";
    ModelCallBack* cell = CatalogueCell(-1, 0);
    ASSERT_NE(cell, nullptr);
    engine::LogCapture log;
    bool overlayWhileLoading = false;
    // The handler runs inside Click and records whether the overlay was already up when loading
    // began. It writes to a local variable, so it is unsubscribed before that variable goes out of
    // scope.
    const int token =
        GameManager::StartLoadingModel.Subscribe([&] { overlayWhileLoading = loading.isShowing; });
    cell->btnComponent->Click();
    GameManager::StartLoadingModel.Unsubscribe(token);
    EXPECT_TRUE(overlayWhileLoading);
    EXPECT_EQ(GameManager::GameCount(), 1);
    EXPECT_EQ(CharacterManager::CurrentCharacterPackIndex(), 0);
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 0);
    // This scene has no asset loader: the selection is named, nothing opens, and the
    // catalogue takes the next tap.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"a/x\" cannot be loaded"));
    EXPECT_EQ(PlayerController::currentModel.Get(), nullptr);
    EXPECT_FALSE(loading.isShowing);
    EXPECT_FALSE(CharacterSelectManager::hasSelect);
}

TEST_F(BuiltScene, TheLoadingLabelBlinksOneDotWhileTheOverlayIsUp) {
    Build("{}");
    LoadingUIController& loading = *GameManager::Instance->playerController->loadingUIController;
    engine::Text& label = *loading.loadingText;
    EXPECT_EQ(label.text, "WAIT");
    loading.Show();
    loading.Show();  // already up: no second animation
    std::vector<std::string> seen;
    // The dot toggles every 0.25 s, which is every second frame: it appears at 0.25 s, goes at 0.5
    // s, returns at 0.75 s and goes again at 1 s.
    for (int frame = 0; frame < 8; ++frame) {  // 1 s at 0.125 s per frame
        runtime->Step();
        seen.push_back(label.text);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"WAIT", "WAIT.", "WAIT.", "WAIT", "WAIT", "WAIT.", "WAIT.", "WAIT"}));
    loading.Hide();
    EXPECT_FALSE(loading.container->ActiveSelf());
    const std::string frozen = label.text;
    // Three frames are 0.375 s, longer than one blink interval, so an animation still running
    // would have changed the label.
    runtime->Step();
    runtime->Step();
    runtime->Step();
    EXPECT_EQ(label.text, frozen);
}

TEST_F(BuiltScene, TheThumbnailCameraStandsForAModelAtTheOriginAndNoFrameDrawsIt) {
    Build("{}");
    runtime->Step();
    engine::Camera* main = engine::Camera::Main();
    ASSERT_NE(main, nullptr);
    const auto* shot = main->node().GetComponent<TakeScreenShot>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->resolutionWidth, 400);
    // The screenshot component sits on the main camera's node but refers to a second camera, which
    // must stay out of the list of cameras drawn each frame.
    engine::Camera* thumbnail = shot->screenShootCam.Get();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_NE(thumbnail, main);
    EXPECT_TRUE(thumbnail->orthographic);
    EXPECT_EQ(shot->screenShootCameraModelOffset, ThumbnailCamera::kModelOffset);
    EXPECT_FLOAT_EQ(shot->orthogaphicSize, ThumbnailCamera::kOrthographicSize);
    const auto& drawn = engine::Camera::AllCameras();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), thumbnail), 0) << "frames draw only the main camera";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), main), 1);
}

TEST_F(BuiltScene, TheBoosterButtonsReachTheInventoriesAndTheirBadgesOutliveAReload) {
    Build(R"({"initialBombs": 3, "initialMagnifiers": 4})");
    runtime->Step();
    PlayerController& player = *GameManager::Instance->playerController;
    engine::Node* bombButton = player.gameplayUI->Find("BombButton");
    ASSERT_NE(bombButton, nullptr);
    ASSERT_NE(BombManager::Instance, nullptr);
    ASSERT_NE(MagnifierManager::Instance, nullptr);
    EXPECT_EQ(BombManager::Instance->countText->text, "3");
    EXPECT_EQ(MagnifierManager::Instance->countText->text, "4");
    EXPECT_EQ(BombManager::Instance->countContainer.Get(), bombButton->Find("Badge"));

    player.gameplayUI->SetActive(true);  // the painting screen, as a model shows it
    // The button is a toggle: the first click arms the bomb and lights its highlight, the second
    // disarms it.
    bombButton->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(PlayerController::activeBlock);
    EXPECT_TRUE(BombManager::Instance->highlightImg->Enabled());
    bombButton->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(PlayerController::activeBlock);

    // With none left the popup offers more: the house rewarded advert, watched to its end,
    // refills; for its cool-down the watch button then says no advert is ready and grants
    // nothing.
    BombManager::Instance->SetBombs(0);
    bombButton->GetComponent<engine::Button>()->Click();
    PopUpController& popup = *PopUpController::Instance;
    runtime->Step();
    EXPECT_TRUE(popup.container->ActiveSelf());
    EXPECT_EQ(popup.messageText->text, "Watch ad to get more bomb!");
    auto* watch = popup.btnUnlock->GetComponent<engine::Button>();
    // The label belongs to the popup's own button, so this reference also shows the changed text
    // when the popup opens a second time below.
    const engine::Text& label = *popup.btnUnlock->Find("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(label.text, "\xE2\x96\xB6  WATCH AD");
    ASSERT_TRUE(watch->interactable);
    watch->Click();
    ASSERT_TRUE(AdDisplayer::Instance->service->IsShowingAd());
    // 41 frames of 0.125 s make 5.125 s: 40 frames for the 5 s advert and one more for its end to
    // take effect.
    runtime->Run(41);  // 5 s and a frame
    EXPECT_FALSE(AdDisplayer::Instance->service->IsShowingAd());
    EXPECT_EQ(BombManager::Instance->Bombs(), 5);
    EXPECT_FALSE(popup.container->ActiveSelf());
    // Reloading reads the preferences again, so the refill must have been stored and not just held
    // by the manager.
    engine::Preferences::Reload();  // what a restart reads
    EXPECT_EQ(engine::Preferences::GetInt(BombManager::PPK_BOMBS), 5);

    BombManager::Instance->SetBombs(0);
    bombButton->GetComponent<engine::Button>()->Click();
    runtime->Step();
    EXPECT_EQ(label.text, "NO AD AVAILABLE");
    EXPECT_FALSE(watch->interactable);
    // A click on a button that is not interactable has no effect, so the count stays at 0.
    watch->Click();
    runtime->Step();
    EXPECT_EQ(BombManager::Instance->Bombs(), 0);
    // The popup is closed again so that it does not stay up over the checks that follow.
    popup.HidePopUp();

    // The camera's turning colliders wait inactive.
    engine::Node& camera = engine::Camera::Main()->node();
    ASSERT_GT(camera.ChildCount(), 0u);
    EXPECT_EQ(camera.GetChild(0)->Name(), "Plane");
    EXPECT_FALSE(camera.GetChild(0)->ActiveSelf());
    const engine::Node* facings = camera.GetComponent<CameraMovement>()->facings.Get();
    ASSERT_NE(facings, nullptr);
    EXPECT_FALSE(facings->ActiveSelf());
    EXPECT_EQ(facings->ChildCount(), 6u);
    EXPECT_TRUE(facings->GetChild(0)->CompareTag("Face"));

    // A reload keeps the inventories and shows their counts on the new screen.
    BombManager* kept = BombManager::Instance;
    // A count of 2 differs from the configured 3, so the badge checked after the reload cannot be
    // showing a fresh start value.
    kept->SetBombs(2);
    runtime->LoadScene(GameSceneBuilder::kName);
    runtime->Step();
    runtime->Step();
    EXPECT_EQ(BombManager::Instance, kept);
    // The player and button found earlier belong to the old scene, so both are looked up again
    // through the new game manager. The bomb manager is the one object carried over, and its badge
    // and text references must now point into the new screen.
    engine::Node* newButton = GameManager::Instance->playerController->gameplayUI->Find("BombButton");
    EXPECT_NE(newButton, bombButton);
    EXPECT_EQ(kept->countContainer.Get(), newButton->Find("Badge"));
    EXPECT_EQ(kept->countText->text, "2");
}
