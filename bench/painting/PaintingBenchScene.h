#pragma once
// The painting benchmarks' scene: a 20,000-cube model (40 colour groups of 500 cubes, three
// face quads each) opened by the painting controller, seen from above by an orthographic
// camera so the top group's 500 cubes are all in view, with a mouse whose button and
// position the benchmark sets.
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "catalogue/CharacterManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/GameManager.h"
#include "painting/ModelTemplate.h"
#include "painting/PlayerController.h"
#include "persistence/DataController.h"

namespace paintbench {

constexpr int kGroups = 40;
constexpr int kCubesPerGroup = 500;
constexpr int kPaintable = kCubesPerGroup - 1;

class HeldMouse final : public engine::InputSource {
public:
    engine::Vec2 position{0.0f};
    bool held = true;
    void Poll(engine::InputFrame& frame, std::int64_t, double) override {
        frame.mousePresent = true;
        frame.mouseHeld[0] = held;
        frame.mousePosition = position;
    }
};

struct PaintingBench {
    std::string dir = bench::ScratchFolder("cubepaint_paint_bench");
    engine::Runtime runtime{1.0 / 30.0};
    std::shared_ptr<HeldMouse> mouse = std::make_shared<HeldMouse>();
    Kelvane::PlayerController* player = nullptr;
    engine::Camera* camera = nullptr;
    std::unique_ptr<engine::Node> asset;
    std::vector<engine::Vec2> targets;  // screen points of the top group's cubes

    PaintingBench() {
        using namespace Kelvane;
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        engine::FileSystem::SetPersistentDataPath(dir);
        engine::Scene& scene = runtime.ActiveScene();
        auto* manager = scene.CreateNode("GameManager")->AddComponent<GameManager>();
        manager->assistBottomPainting = false;
        player = scene.CreateNode("PlayerController")->AddComponent<PlayerController>();
        player->colorMaterial = engine::Material::Create("color");
        for (int i = 0; i < kGroups; ++i) {
            player->numberMaterials.push_back(engine::Material::Create("number"));
        }
        manager->playerController = player;
        auto* packs = scene.CreateNode("CharacterManager")->AddComponent<CharacterManager>();
        packs->characterPacks.push_back(CharacterPack{"Bench", "Models/", {ModelInPack{"big", true}}});
        asset = BuildModelTemplate(ModelShape(std::vector<int>(kGroups, kCubesPerGroup), 3, 2));
        player->loadModelAsset = [this](const std::string&) -> const engine::Node* { return asset.get(); };
        engine::Node* cam = scene.CreateNode("Main Camera");
        cam->SetTag(engine::kMainCameraTag);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1.2f;
        cam->SetPosition(engine::Vec3(1.55f, 10.0f, 0.75f));
        cam->SetEulerAngles(engine::Vec3(90.0f, 0.0f, 0.0f));
        DataController::Instance();
        engine::Input::SetSource(mouse);
        runtime.Step();
    }
    ~PaintingBench() {
        engine::Input::SetSource(nullptr);
        bench::RemoveScratchFolder(dir);
    }
    PaintingBench(const PaintingBench&) = delete;
    PaintingBench& operator=(const PaintingBench&) = delete;

    // A fresh model, set up and ready, with the top group selected and the paint test passed.
    void OpenFresh() {
        using Kelvane::PlayerController;
        bench::RemoveScratchFolder(dir);
        if (PlayerController::currentModel.Get() == nullptr) {
            player->CreateModel();
        } else {
            player->ChangeModel();
        }
        runtime.RunUntil([] { return PlayerController::isPlay; }, 10000);
        runtime.Step();
        player->ChangeColorIndex(kGroups - 1, true, false);
        engine::Node* top = PlayerController::currentModel->GetChild(kGroups - 1);
        targets.clear();
        for (int i = 0; i < kCubesPerGroup; ++i) {
            const engine::Vec3 p =
                camera->WorldToScreenPoint(top->GetChild(static_cast<std::size_t>(i))->Position());
            targets.emplace_back(p.x, p.y);
        }
        PlayerController::canMove = false;
        // The scene's ray structure is rebuilt after the model change; that belongs to the
        // opening, not to a painting frame.
        engine::RaycastHit hit;
        engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vec3(targets[0], 0.0f)), hit, 100.0f);
    }
    void PointAt(int index) {
        mouse->position = targets[static_cast<std::size_t>(index)];
        engine::Input::BeginFrame(engine::Time::FrameCount(), engine::Time::Now());
    }
};

}  // namespace paintbench
