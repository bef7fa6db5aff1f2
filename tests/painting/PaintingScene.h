#pragma once
// A game scene for painting: the game scene of the set-up tests plus an orthographic main
// camera with its controller looking straight along +z at the model, number materials, the
// remaining-count display, the play and catalogue screens, and model assets by resource path.
// Touches are driven through a scripted input source, frames counted from the current one.
#include <cassert>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "camera/CameraMovement.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/ScriptInputSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/ModelTemplate.h"
#include "tutorial/TutorialManager.h"

// Counts raises of an argument-less event for the lifetime of the counter.
struct Counter {
    explicit Counter(engine::Event<>& e) : event(e) {
        token = event.Subscribe([this] { ++count; });
    }
    ~Counter() { event.Unsubscribe(token); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    engine::Event<>& event;
    int token = 0;
    int count = 0;
};

struct PaintingFixture : FreshRun {
    static constexpr int kNumberMaterials = 8;

    engine::Runtime rt{1.0 / 30.0};
    GameScene game;
    Kelvane::CameraMovement* camera = nullptr;
    engine::Node* remain = nullptr;
    engine::Text* remainText = nullptr;
    std::map<std::string, std::unique_ptr<engine::Node>> assets;

    void SetUp() override {
        FreshRun::SetUp();
        Kelvane::PlayerController::activeBlock = false;
        Kelvane::PlayerController::canMove = true;
        engine::Input::Reset();
        game.Build(rt.ActiveScene());
        engine::Scene& scene = rt.ActiveScene();
        engine::Node* cam = scene.CreateNode("Main Camera");
        cam->SetTag(engine::kMainCameraTag);
        cam->AddComponent<engine::Camera>()->orthographic = true;
        camera = cam->AddComponent<Kelvane::CameraMovement>();
        camera->originalRotateCam = engine::Vec3(0.0f);
        camera->originalPosCam = engine::Vec3(0.1f, 0.05f, -2.0f);
        Kelvane::PlayerController& player = *game.player;
        for (int i = 0; i < kNumberMaterials; ++i) {
            player.numberMaterials.push_back(engine::Material::Create("number" + std::to_string(i)));
        }
        remain = scene.CreateNode("remainCubeContainer");
        remain->SetActive(false);
        remainText = remain->AddComponent<engine::Text>();
        player.remainCubeContainer = remain;
        player.numberCube = remainText;
        player.gameplayUI = scene.CreateNode("gameplayUI");
        player.selectUI = scene.CreateNode("selectUI");
        player.completeUI = scene.CreateNode("completeUI");
        player.loadModelAsset = [this](const std::string& path) -> const engine::Node* {
            const auto found = assets.find(path);
            return found != assets.end() ? found->second.get() : nullptr;
        };
        auto* packs = Kelvane::CharacterManager::Instance;
        assert(packs != nullptr);
        packs->characterPacks.push_back(Kelvane::CharacterPack{
            "Test", "Models/", {Kelvane::ModelInPack{"a", true}, Kelvane::ModelInPack{"b", true}}});
        rt.Step();
    }
    void TearDown() override {
        engine::Input::SetSource(nullptr);
        engine::Input::Reset();
        FreshRun::TearDown();
    }

    // Registers the asset of model `model` (0 = "a", 1 = "b") of the test pack.
    void AddAsset(int model, const Kelvane::ModelShape& shape) {
        assets["Models/" + std::string(model == 0 ? "a" : "b")] = Kelvane::BuildModelTemplate(shape);
    }
    // Opens model `model` as the catalogue does and runs until play input is on.
    void Open(int model, bool change) {
        Kelvane::CharacterManager::SetCurrentCharacterIndex(model);
        if (change) {
            game.player->ChangeModel();
        } else {
            game.player->CreateModel();
        }
        const bool ready = rt.RunUntil([] { return Kelvane::PlayerController::isPlay; }, 200);
        assert(ready);
        (void)ready;
        rt.Run(1);  // the remaining count shows at the end of the next frame
    }
    engine::Node* Root() const { return Kelvane::PlayerController::currentModel.Get(); }
    engine::Node* CubeNode(int group, int cube) const {
        return Root()->GetChild(static_cast<std::size_t>(group))->GetChild(static_cast<std::size_t>(cube));
    }
    Kelvane::CubeController* Cube(int group, int cube) const {
        return CubeNode(group, cube)->GetComponent<Kelvane::CubeController>();
    }
    Kelvane::ColorController* Group(int group) const {
        return Root()->GetChild(static_cast<std::size_t>(group))->GetComponent<Kelvane::ColorController>();
    }
    // Pixel position of a cube's centre on the screen.
    std::string At(int group, int cube) const {
        const engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(CubeNode(group, cube)->Position());
        std::ostringstream out;
        out << p.x << " " << p.y;
        return out.str();
    }
    // Replays `lines` ("OFFSET command args", offset 0 = the next frame) from the next frame.
    void Script(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        std::string line;
        const std::int64_t next = engine::Time::FrameCount() + 1;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::int64_t offset = 0;
            if (!(words >> offset)) {
                continue;
            }
            std::string rest;
            std::getline(words, rest);
            out << next + offset << rest << "\n";
        }
        std::string error;
        auto source = engine::ScriptInputSource::Parse(out.str(), error);
        assert(source != nullptr);
        engine::Input::SetSource(source);
    }
    // One script line: finger 0 (or `finger`) goes down, moves or lifts at frame `offset`.
    std::string Down(int offset, int group, int cube, int finger = 0) const {
        return std::to_string(offset) + " down " + std::to_string(finger) + " " + At(group, cube) + "\n";
    }
    std::string Move(int offset, int group, int cube, int finger = 0) const {
        return std::to_string(offset) + " move " + std::to_string(finger) + " " + At(group, cube) + "\n";
    }
    static std::string Up(int offset, int finger = 0) {
        return std::to_string(offset) + " up " + std::to_string(finger) + "\n";
    }
    // A whole drag with finger 0: held on the first cube past the hold test, then one frame
    // on each further cube, then released. A script source starts with no finger down, so
    // every press is replayed by one script.
    void Drag(const std::vector<std::pair<int, int>>& cubes) {
        std::string lines = Down(0, cubes[0].first, cubes[0].second);
        int frame = 5;
        for (std::size_t i = 1; i < cubes.size(); ++i) {
            lines += Move(frame++, cubes[i].first, cubes[i].second);
        }
        Script(lines + Up(frame));
        rt.Run(frame + 2);
    }
    std::vector<Kelvane::ColoredObjectIndex> RecordPairs() const {
        return *Kelvane::Model::currentData->listColoredObjectIndex;
    }
};
