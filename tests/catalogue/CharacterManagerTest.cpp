#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalogue/CharacterManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"

using namespace Kelvane;

namespace {

struct Selection : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = ::testing::TempDir() + "cubepaint_sel_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
        engine::Preferences::Reload();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST_F(Selection, FreshInstallSelectsTheFirstModelAndWritesPersistAtOnce) {
    engine::Runtime rt;
    auto* packs = rt.ActiveScene().CreateNode("packs")->AddComponent<CharacterManager>();
    EXPECT_EQ(CharacterManager::Instance, packs);
    EXPECT_EQ(packs->currentPackName, "ALL");
    EXPECT_EQ(CharacterManager::CurrentCharacterPackIndex(), 0);
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 0);
    CharacterManager::SetCurrentCharacterPackIndex(2);
    CharacterManager::SetCurrentCharacterIndex(11);
    engine::Preferences::Reload();  // as after a restart
    EXPECT_EQ(CharacterManager::CurrentCharacterPackIndex(), 2);
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 11);
}

TEST_F(Selection, ASecondManagerLosesItsNodeAndTheFirstStays) {
    engine::Runtime rt;
    auto* first = rt.ActiveScene().CreateNode("packs")->AddComponent<CharacterManager>();
    engine::Node* other = rt.ActiveScene().CreateNode("packs2");
    const engine::Handle<engine::Node> otherHandle(other);
    EXPECT_EQ(other->AddComponent<CharacterManager>(), nullptr);
    EXPECT_FALSE(otherHandle);
    EXPECT_EQ(CharacterManager::Instance, first);
}
