/*
 * Checks the thumbnail capture from aiming the camera to the PNG on disk and the copy handed to
 * the catalogue. StartScreenShot turns the thumbnail camera to the current model, renders a square
 * picture, writes it to a folder that depends on whether the painting controller is active, and
 * leaves it in CharacterSelectManager's currentTexture. CaptureScene builds the scene, Capture
 * adds a renderer to it, and the last two suites use CaptureScene alone for the paths on which
 * nothing is captured.
 */
#include "catalogue/TakeScreenShot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ThumbnailCamera.h"
#include "catalogue/WithRenderer.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GlContext.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "painting/PaintingScene.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

// The painting scene with the game's capture set-up: the thumbnail camera and TakeScreenShot
// on the main camera's node, and the catalogue's CharacterSelectManager.
struct CaptureScene : PaintingFixture {
    TakeScreenShot* shot = nullptr;
    engine::Camera* thumbnail = nullptr;

    void SetUp() override {
        // Has to run first: the lines below use the runtime and the main camera it sets up.
        PaintingFixture::SetUp();
        engine::Scene& scene = rt.ActiveScene();
        scene.CreateNode("CharacterSelectManager")->AddComponent<CharacterSelectManager>();
        thumbnail = ThumbnailCamera::Add(*scene.CreateNode("Screenshot Camera"));
        // Filled in before it is passed to AddComponent, so the new component starts with its
        // camera already set.
        TakeScreenShot prototype;
        prototype.screenShootCam = thumbnail;
        shot = camera->node().AddComponent<TakeScreenShot>(prototype);
    }
    // The doubled slash is harmless to the file system but matters in the warning test, which
    // looks for this exact text in the log.
    std::string GameFolder() const { return dir + "/Resources//screenshots/"; }
    // Opens a small model that stands away from the origin and is taller than one unit.
    engine::Node* OpenModelAt(engine::Vec3 position, float height) {
        AddAsset(0, ModelShape({3, 2}, 3, 2));
        Open(0, false);
        // The position and scale are set after opening, since the root node belongs to the opened
        // model.
        Root()->SetPosition(position);
        Root()->SetLocalScale({1.0f, height, 1.0f});
        return Root();
    }
};

// With a GL context the capture renders.
struct Capture : WithRenderer<CaptureScene> {
    void TearDown() override {
        // The screen size is global, and a test here changes it. Resetting it in TearDown also
        // covers a test that stops early.
        engine::Screen::SetSize(540, 960);
        CaptureScene::TearDown();
    }
};

// The dot product of two unit vectors is 1 only when they point the same way, so the distance to
// the target plays no part. The target must not be the camera's own position, which would leave no
// direction to normalize.
void ExpectLooksAt(const engine::Camera& camera, engine::Vec3 target) {
    const engine::Vec3 expected = glm::normalize(target - camera.node().Position());
    const engine::Vec3 forward = camera.node().Forward();
    EXPECT_NEAR(glm::dot(forward, expected), 1.0f, 1e-5f)
        << "forward (" << forward.x << ", " << forward.y << ", " << forward.z << ")";
}

// Expects three bytes per pixel. The loop starts at the second pixel and compares each one with
// the first, so a picture of one pixel counts as one colour.
bool AllOneColour(const engine::Texture& picture) {
    const auto& p = picture.Pixels();
    for (std::size_t i = 3; i < p.size(); i += 3) {
        if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2]) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(Capture, WritesASquareRgbPictureOfTheModelNamedFromTheSelectionWhateverTheScreen) {
    // A tall, narrow screen: a capture that took its shape from the screen would not come out as
    // 400 by 400.
    engine::Screen::SetSize(300, 700);
    const engine::Node* model = OpenModelAt({1.0f, 0.0f, 2.0f}, 2.0f);
    CharacterManager::SetCurrentCharacterPackIndex(1);
    CharacterManager::SetCurrentCharacterIndex(3);
    const std::string path = GameFolder() + "pack1model3.png";
    fs::create_directories(GameFolder());
    // This text is not a PNG, so the load below can only succeed if the capture has replaced the
    // file.
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, "an older picture"));

    shot->StartScreenShot();

    EXPECT_EQ(shot->namePhoto, "pack1model3");
    EXPECT_EQ(shot->resWidth, 400);
    EXPECT_EQ(shot->resHeight, 400);
    const engine::TexturePtr written = engine::LoadPng(path);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Width(), 400);
    EXPECT_EQ(written->Height(), 400);
    EXPECT_EQ(written->Format(), engine::TextureFormat::RGB8);
    EXPECT_FALSE(AllOneColour(*written)) << "the model is drawn";
    const engine::TexturePtr& latest = CharacterSelectManager::Instance->currentTexture;
    ASSERT_NE(latest, nullptr);
    // The catalogue gets the same pixels as the file, so it can show the new picture without
    // reading it back.
    EXPECT_EQ(latest->Pixels(), written->Pixels());
    // Shot from the model's offset towards its middle height; the target is given back.
    EXPECT_EQ(thumbnail->node().Position(), model->Position() + ThumbnailCamera::kModelOffset);
    // The model stands at height 0 and is scaled to 2, so its middle is at 0 + 2 / 2 = 1.
    ExpectLooksAt(*thumbnail, {1.0f, 1.0f, 2.0f});
    EXPECT_EQ(thumbnail->targetTexture, nullptr);
    EXPECT_TRUE(camera->hasZoomOut);
}

TEST_F(Capture, WithoutAModelTheCameraKeepsItsPlaceAndLooksAtTheRaisedOrigin) {
    const engine::Vec3 place{0.5f, 2.0f, -3.0f};
    thumbnail->node().SetPosition(place);
    ASSERT_EQ(PlayerController::currentModel.Get(), nullptr);

    shot->StartScreenShot();

    // Without a model only the direction changes.
    EXPECT_EQ(thumbnail->node().Position(), place);
    ExpectLooksAt(*thumbnail, ThumbnailCamera::kNoModelTarget);
    const engine::TexturePtr written = engine::LoadPng(GameFolder() + "pack0model0.png");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Width(), 400);
    EXPECT_EQ(written->Height(), 400);
}

TEST_F(Capture, ZoomingTheMainCameraOrResizingTheThumbnailCameraChangesNoThumbnail) {
    OpenModelAt({0.0f, 0.0f, 0.0f}, 1.0f);
    shot->StartScreenShot("before");
    engine::Camera* main = engine::Camera::Main();
    // Three sizes are disturbed between the shots: the main camera's, directly and by zooming, and
    // the thumbnail camera's own. The capture must set the last one back itself.
    main->orthographicSize = 0.7f;
    camera->ZoomInCamera();
    thumbnail->orthographicSize = 3.0f;

    shot->StartScreenShot("after");

    EXPECT_FLOAT_EQ(thumbnail->orthographicSize, ThumbnailCamera::kOrthographicSize);
    const engine::TexturePtr before = engine::LoadPng(GameFolder() + "before.png");
    const engine::TexturePtr after = engine::LoadPng(GameFolder() + "after.png");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    // The model has not moved between the shots, so the pictures must match byte for byte.
    EXPECT_EQ(after->Pixels(), before->Pixels());
    EXPECT_EQ(shot->namePhoto, "after");
}

TEST_F(Capture, TheFlagCapturesOnceOnTheNextFrameAndClears) {
    const std::string path = GameFolder() + "pack0model0.png";
    shot->takeScreenShot = true;
    rt.Step();
    EXPECT_FALSE(shot->takeScreenShot);
    ASSERT_TRUE(fs::exists(path));
    // With the first picture gone, a file at this path after three more frames could only come
    // from a second capture.
    fs::remove(path);
    rt.Run(3);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(Capture, WhileThePaintingControllerIsInactiveThePictureGoesToTheApplicationFolder) {
    // The application path is global, so the old one is kept and put back before the expectations
    // run.
    const std::string installed = engine::FileSystem::ApplicationDataPath();
    const std::string elsewhere = dir + "/assets";
    engine::FileSystem::SetApplicationDataPath(elsewhere);
    game.player->node().SetActive(false);

    shot->StartScreenShot();
    // Asked for while the changed path is in force, because the name includes the folder.
    const std::string named = shot->ScreenShotNameFromModel("cell");

    engine::FileSystem::SetApplicationDataPath(installed);
    EXPECT_TRUE(fs::exists(elsewhere + "/screenshots/pack0model0.png"));
    EXPECT_FALSE(fs::exists(GameFolder()));
    EXPECT_EQ(named, elsewhere + "/screenshots/cell.png");
    EXPECT_TRUE(shot->createdFolder);
}

TEST_F(Capture, SavingTakesTheThumbnailUnlessQuitting) {
    // Quitting comes first, while no file exists yet. In the other order the picture from the
    // normal save would still be there and the quitting check would fail.
    for (const bool quitting : {true, false}) {
        SCOPED_TRACE(quitting ? "isQuit" : "saving");
        // Cleared in each round so that a texture found afterwards comes from this save.
        CharacterSelectManager::Instance->currentTexture.reset();
        game.player->isQuit = quitting;
        Model::currentData.reset();  // no record: the thumbnail is still taken

        game.player->SaveGame();

        EXPECT_EQ(fs::exists(GameFolder() + "pack0model0.png"), !quitting);
        EXPECT_EQ(CharacterSelectManager::Instance->currentTexture != nullptr, !quitting);
    }
}

TEST_F(Capture, APictureThatCannotBeWrittenIsAWarningWithItsPathAndPlayGoesOn) {
    fs::create_directories(dir + "/Resources");
    // A plain file where the folder should be makes the write fail whatever the user's permissions
    // are.
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(dir + "/Resources/screenshots", "a file, not a folder"));
    Model::currentData = std::make_shared<JsonData>();
    engine::LogCapture log;

    game.player->SaveGame();

    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GameFolder() + "pack0model0.png"));
    // Only the file is lost; the rendered picture still reaches the catalogue.
    EXPECT_NE(CharacterSelectManager::Instance->currentTexture, nullptr);
    // Save files count from 1 and pictures from 0, so this record and pack0model0 belong to the
    // same model.
    EXPECT_TRUE(fs::exists(SaveFile(1, 1))) << "the record is still saved";
}

// Runs after the GL suite has let its context go.
using CaptureWithoutRenderer = CaptureScene;

TEST_F(CaptureWithoutRenderer, AimsWarnsOnceAndWritesNothing) {
    // With a renderer alive the capture would succeed and the checks below would not apply.
    if (engine::Renderer::Current() != nullptr) {
        GTEST_SKIP() << "a renderer is still alive";
    }
    engine::LogCapture log;
    shot->StartScreenShot();
    // The camera is aimed even though no picture can be taken.
    ExpectLooksAt(*thumbnail, ThumbnailCamera::kNoModelTarget);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_FALSE(fs::exists(GameFolder() + "pack0model0.png"));
    EXPECT_EQ(CharacterSelectManager::Instance->currentTexture, nullptr);
}

using FailedCapture = CaptureScene;

TEST_F(FailedCapture, LeavesNoEarlierPictureToShowAsThisModels) {
    struct Case {
        const char* why;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*breakCapture)(TakeScreenShot&);
    };
    const Case cases[] = {
        {"no thumbnail camera", [](TakeScreenShot& s) { s.screenShootCam.Reset(); }},
        {"no picture size", [](TakeScreenShot& s) { s.resolutionWidth = 0; }},
        {"a size past any picture", [](TakeScreenShot& s) { s.resolutionWidth = engine::kMaxPngSide + 1; }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the working component, so the faults do not add up.
        TakeScreenShot& broken = *camera->node().AddComponent<TakeScreenShot>(*shot);
        c.breakCapture(broken);
        // Stands for the picture of a model captured earlier. Without it the texture would be null
        // from the start and the check would prove nothing.
        CharacterSelectManager::Instance->currentTexture =
            std::make_shared<engine::Texture>(4, 4, engine::TextureFormat::RGB8);
        engine::LogCapture log;
        broken.StartScreenShot();
        // A failed capture has to clear the texture, or the catalogue would show the earlier
        // model's picture for this one.
        EXPECT_EQ(CharacterSelectManager::Instance->currentTexture, nullptr) << c.why;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.why;
        // Removed at once so that no broken copy stays on the main camera's node for the next
        // case.
        engine::DestroyImmediate(&broken);
    }
}
