#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "palette/BombManager.h"
#include "palette/MagnifierManager.h"
#include "sound/SoundManager.h"

using namespace Kelvane;

namespace {

// The two inventories differ only in names; the tests run on both.
template <class T>
struct Kind;
template <>
struct Kind<BombManager> {
    static constexpr const char* key = BombManager::PPK_BOMBS;
    static int Count(const BombManager& m) { return m.Bombs(); }
    static void Remove(BombManager& m, int amount) { m.RemoveBombs(amount); }
};
template <>
struct Kind<MagnifierManager> {
    static constexpr const char* key = MagnifierManager::PPK_MAGNIFIERS;
    static int Count(const MagnifierManager& m) { return m.Magnifiers(); }
    static void Remove(MagnifierManager& m, int amount) { m.RemoveMagnifiers(amount); }
};

// A run of the game on a data folder kept across runs: the game manager (initial counts and
// rewards of 5) and the inventory with its badge and highlight, started.
template <class T>
struct Inventory : ::testing::Test {
    std::string dir = ::testing::TempDir() + "cubepaint_boosters_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::unique_ptr<engine::Runtime> runtime;
    T* inventory = nullptr;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
        engine::Preferences::Reload();
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    // Quits the running game (if any) and starts the next one on the same folder.
    void Start() {
        if (runtime) {
            runtime->Quit();
            runtime.reset();
        }
        engine::Preferences::Reload();
        runtime = std::make_unique<engine::Runtime>(0.1);
        runtime->ActiveScene().CreateNode("GameManager")->AddComponent<GameManager>();
        inventory = Add()->template GetComponent<T>();
        runtime->Step();
    }
    // The inventory's node; gone when an inventory existed already.
    engine::Handle<engine::Node> Add() {
        engine::Node* node = runtime->ActiveScene().CreateNode("Inventory");
        node->SetActive(false);
        auto* added = node->AddComponent<T>();
        added->countContainer = node->CreateChild("Badge");
        added->countText = added->countContainer->template AddComponent<engine::Text>();
        added->highlightImg = node->CreateChild("Highlight")->template AddComponent<engine::Image>();
        const engine::Handle<engine::Node> handle(node);
        node->SetActive(true);
        return handle;
    }
    int Count() const { return Kind<T>::Count(*inventory); }
    bool BadgeShown() const { return inventory->countContainer->ActiveSelf(); }
};

using Kinds = ::testing::Types<BombManager, MagnifierManager>;
TYPED_TEST_SUITE(Inventory, Kinds);

}  // namespace

TYPED_TEST(Inventory, FirstRunShowsTheInitialCountOnTheBadgeWithTheHighlightOff) {
    this->Start();
    EXPECT_EQ(this->Count(), 5);
    EXPECT_TRUE(this->BadgeShown());
    EXPECT_EQ(this->inventory->countText->text, "5");
    EXPECT_FALSE(this->inventory->highlightImg->Enabled());
    EXPECT_EQ(TypeParam::Instance, this->inventory);

    // A second inventory removes its own node; the first stays the one.
    EXPECT_FALSE(this->Add());
    EXPECT_EQ(TypeParam::Instance, this->inventory);
}

TYPED_TEST(Inventory, TheLastOneStoresZeroAndAWatchedAdvertRefillsAcrossARestart) {
    this->Start();
    Kind<TypeParam>::Remove(*this->inventory, 5);
    EXPECT_EQ(engine::Preferences::GetInt(Kind<TypeParam>::key, -1), 0);
    EXPECT_FALSE(this->BadgeShown());

    // A stored 0 is kept on the next start: the initial count is not given again.
    this->Start();
    EXPECT_EQ(this->Count(), 0);
    EXPECT_FALSE(this->BadgeShown());

    UnlockAction& reward = *this->inventory;
    EXPECT_TRUE(reward.Unlock());
    EXPECT_EQ(this->Count(), 5);
    EXPECT_TRUE(this->BadgeShown());
    this->Start();
    EXPECT_EQ(this->Count(), 5);
}

TEST(BoosterPreferences, ABoosterCountAndASoundSwitchOutliveARestart) {
    const std::string dir = ::testing::TempDir() + "cubepaint_boosters_restart_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    engine::FileSystem::SetPersistentDataPath(dir);
    engine::Preferences::Reload();
    struct Run {
        engine::Runtime runtime{0.1};
        BombManager* bombs = nullptr;
        SoundManager* sounds = nullptr;
        Run() {
            engine::Scene& scene = runtime.ActiveScene();
            scene.CreateNode("GameManager")->AddComponent<GameManager>();
            bombs = scene.CreateNode("BombManager")->AddComponent<BombManager>();
            sounds = scene.CreateNode("SoundManager")->AddComponent<SoundManager>();
            runtime.Step();
        }
    };
    {
        Run first;
        first.bombs->RemoveBombs(2);
        first.sounds->SetSoundOn(false);
        first.runtime.Step();
    }  // the process ends without a quit: what the frame changed is on disk already
    engine::Preferences::Reload();
    Run second;
    EXPECT_EQ(second.bombs->Bombs(), 3);
    EXPECT_TRUE(second.sounds->IsSoundOff());
    std::filesystem::remove_all(dir);
}
