/*
 * Checks how the stored selection, a pack index and a model index, is turned into a model and its
 * resource path. The indices are kept in the preferences and reached through static functions,
 * while the packs belong to the manager instance. A lookup uses both indices on the packs and
 * joins the pack's prefix to the model's name, giving no model and an empty path when either index
 * is out of range.
 */
#include "catalogue/CharacterManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace Kelvane;

namespace {

struct Selection : ::testing::Test {
    std::string dir;
    engine::Runtime runtime{0.1};
    CharacterManager* packs = nullptr;

    void SetUp() override {
        // The process id and the test name keep runs that happen side by side out of each other's
        // files.
        dir = ::testing::TempDir() + "cubepaint_packs_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
        // Follows the change of path so that values held from an earlier test are dropped and this
        // test's empty folder is read.
        engine::Preferences::Reload();
        packs = AddManager();
        // The first prefix ends in a slash and the second does not; the path checks below depend
        // on that difference.
        packs->characterPacks = {
            {"STARTER", "models/starter/", {{"heart", nullptr, true}, {"mushroom", nullptr, true}}},
            {"ANIMALS", "Models/Animals", {{"Cat", nullptr, false}}},
        };
    }
    void TearDown() override {
        engine::Preferences::Reload();
        std::filesystem::remove_all(dir);
    }
    // Gives null when a manager already exists, as the last test shows. The component belongs to
    // its node.
    CharacterManager* AddManager() {
        return runtime.ActiveScene().CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    }
};

}  // namespace

TEST_F(Selection, AFreshInstallSelectsTheFirstModelUnderTheAllTab) {
    EXPECT_EQ(CharacterManager::CurrentCharacterPackIndex(), 0);
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 0);
    EXPECT_EQ(packs->currentPackName, "ALL");
    // With nothing stored both indices read as 0, giving "models/starter/" + "heart".
    EXPECT_EQ(packs->CurrentModelResourcePath(), "models/starter/heart");
}

TEST_F(Selection, EachWriteIsSavedAtOnceUnderItsKey) {
    CharacterManager::SetCurrentCharacterPackIndex(1);
    CharacterManager::SetCurrentCharacterIndex(0);
    // A restart reads the store's file again.
    engine::Preferences::Reload();
    EXPECT_EQ(engine::Preferences::GetInt("QORDA_CURRENT_CHARACTER_PACK", -1), 1);
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(engine::Preferences::GetInt("QORDA_CURRENT_CHARACTER", -1), 0);
    EXPECT_EQ(CharacterManager::CurrentCharacterPackIndex(), 1);
    // The prefix is used as configured: without its trailing separator the names run together.
    EXPECT_EQ(packs->CurrentModelResourcePath(), "Models/AnimalsCat");
}

TEST_F(Selection, StoredIndicesOutsideThePacksSelectNoModel) {
    // In turn: one past the last pack, one past the only model of pack 1, a negative pack and a
    // negative model.
    const struct {
        int pack;
        int model;
    } cases[] = {{2, 0}, {1, 1}, {-1, 0}, {0, -1}};
    for (const auto& c : cases) {
        CharacterManager::SetCurrentCharacterPackIndex(c.pack);
        CharacterManager::SetCurrentCharacterIndex(c.model);
        // A bad index is not replaced by the first model; the caller gets null and has to check
        // for it.
        EXPECT_EQ(packs->CurrentModel(), nullptr) << c.pack << "," << c.model;
        EXPECT_EQ(packs->CurrentModelResourcePath(), "") << c.pack << "," << c.model;
    }
}

TEST_F(Selection, ASecondManagerLosesItsNodeAndTheFirstStays) {
    engine::Node* other = runtime.ActiveScene().CreateNode("packs2");
    // Taken before the component is added, because the node is destroyed during that call and the
    // raw pointer must not be used afterwards.
    const engine::Handle<engine::Node> otherHandle(other);
    EXPECT_EQ(other->AddComponent<CharacterManager>(), nullptr);
    EXPECT_FALSE(otherHandle);
    EXPECT_EQ(CharacterManager::Instance, packs);
}
