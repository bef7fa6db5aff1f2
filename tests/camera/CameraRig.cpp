/*
 * Builds the scene for the camera tests, replays input scripts in it and offers helpers for cubes
 * and screen positions. Load turns a script's relative frame numbers into absolute ones and
 * installs it, Run steps the runtime, and Play does both. SetUp and TearDown also reset the static
 * input, player and event state that tests share.
 */
#include "CameraRig.h"

#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Vibration.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"

using namespace Kelvane;

void CameraRig::SetUp() {
    FreshRun::SetUp();
    engine::Screen::SetSize(540, 960);
    engine::Input::Reset();
    engine::Vibration::Reset();
    // Static, so a value left by an earlier test would carry over.
    PlayerController::canMove = true;
    PlayerController::activeBlock = false;
    engine::Scene& scene = rt.ActiveScene();
    game.Build(scene);
    model = scene.CreateNode("model");
    engine::Node* camNode = scene.CreateNode("Main Camera");
    camNode->SetTag(engine::kMainCameraTag);
    camera = camNode->AddComponent<engine::Camera>();
    camera->orthographic = true;
    movement = camNode->AddComponent<CameraMovement>();
    // Runs before the handlers are added, so events raised in this first frame aren't counted.
    rt.Step();
    zoomInToken = CameraMovement::ZoomIn.Subscribe([this] { ++zoomIns; });
    zoomOutToken = CameraMovement::ZoomOut.Subscribe([this] { ++zoomOuts; });
    PlayerController::currentModel = model;
    movement->originalTarget = model;
    movement->Initial();
    // Set last, once the controller has its target and has been through Initial.
    PlayerController::isPlay = true;
}

void CameraRig::TearDown() {
    // The handlers capture this, so they must not outlive the fixture.
    CameraMovement::ZoomIn.Unsubscribe(zoomInToken);
    CameraMovement::ZoomOut.Unsubscribe(zoomOutToken);
    engine::Input::SetSource(nullptr);
    engine::Input::Reset();
    FreshRun::TearDown();
}

void CameraRig::Play(const std::string& script) {
    Run(Load(script));
}

int CameraRig::Load(const std::string& script) {
    const std::int64_t base = engine::Time::FrameCount();
    std::istringstream in(script);
    std::ostringstream shifted;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::int64_t frame = 0;
        // Lines without a leading number, such as blank ones, are dropped.
        if (words >> frame) {
            std::string rest;
            std::getline(words, rest);
            // At frame count 40, "1 down 0 270 700" becomes "41 down 0 270 700"; the rest keeps
            // its leading space.
            shifted << frame + base << rest << '\n';
        }
    }
    std::string error;
    source = engine::ScriptInputSource::Parse(shifted.str(), error);
    EXPECT_NE(source, nullptr) << error;
    if (source == nullptr) {
        // With a length of 0, Play takes no step and the previous source stays installed.
        return 0;
    }
    engine::Input::SetSource(source);
    return static_cast<int>(source->LastFrame() - base);
}

void CameraRig::Run(int frames) {
    for (int i = 0; i < frames; ++i) {
        rt.Step();
    }
}

engine::Node* CameraRig::AddCube(int colorIndex, bool painted) {
    // Keeps the default local position, so it sits at the model root.
    engine::Node* cube = model->CreateChild("cube");
    cube->SetLocalScale(engine::Vec3{0.5f});
    cube->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
    cube->AddComponent<engine::BoxCollider>();
    auto* controller = cube->AddComponent<CubeController>();
    controller->colorIndex = colorIndex;
    controller->hasColored = painted;
    return cube;
}

engine::Vec2 CameraRig::ScreenOf(const engine::Node& node) const {
    const engine::Vec3 p = camera->WorldToScreenPoint(node.Position());
    return {p.x, p.y};
}
