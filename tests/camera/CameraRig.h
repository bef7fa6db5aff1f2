#pragma once
// The game scene of GameScene.h plus a model root at the origin and the main camera with its
// controller, set up for a new model and in play. Input comes from scripts whose frame
// numbers count from the next frame (1 = the next Step).
#include <memory>
#include <string>

#include "camera/CameraMovement.h"
#include "engine/core/Node.h"
#include "engine/platform/ScriptInputSource.h"
#include "engine/render/Camera.h"
#include "game/GameScene.h"

struct CameraRig : FreshRun {
    engine::Runtime rt{1.0 / 30.0};
    GameScene game;
    engine::Node* model = nullptr;
    engine::Camera* camera = nullptr;
    Kelvane::CameraMovement* movement = nullptr;
    int zoomIns = 0;
    int zoomOuts = 0;

    void SetUp() override;
    void TearDown() override;

    // Replays `script` from the next frame on and steps through its last line.
    void Play(const std::string& script);
    // Installs `script` from the next frame on without stepping; returns its length in frames.
    int Load(const std::string& script);
    void Run(int frames);
    // A cube of the model under the centre of the view: a disabled renderer (as in play),
    // a collider and the cube's colour index.
    engine::Node* AddCube(int colorIndex, bool painted = false);
    engine::Vec2 ScreenOf(const engine::Node& node) const;

private:
    std::shared_ptr<engine::ScriptInputSource> source;
    int zoomInToken = 0;
    int zoomOutToken = 0;
};
