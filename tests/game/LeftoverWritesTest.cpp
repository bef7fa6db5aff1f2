/*
 * Checks the clean-up of temporary files left behind by interrupted writes, by filling a fresh
 * data folder with leftovers and ordinary files and looking at what remains.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/FileSystem.h"
#include "game/GameScene.h"
#include "game/LeftoverWrites.h"

using namespace Kelvane;

namespace {

using LeftoverWrites = FreshRun;

}  // namespace

TEST_F(LeftoverWrites, TheGamesFoldersLoseTheirLeftoversAndNothingElse) {
    struct File {
        std::string path;
        bool removed;
    };
    // A leftover is a name ending in ".tmp" and six characters, in a folder the game writes to.
    // The last row has such an ending but lies in another folder, so it must stay.
    const File files[] = {
        {dir + "/preferences.json.tmpQ1w2E3", true},
        {dir + "/Resources/Data/savedata1PACK1.json.tmpQ1w2E3", true},
        {dir + "/Resources/Data/savedata1PACK1.json.bak.tmpa1b2c3", true},
        {dir + "/Resources/screenshots/pack0model0.png.tmpZ9y8X7", true},
        {dir + "/Resources/Data/savedata1PACK1.json", false},
        {dir + "/Resources/Data/savedata1PACK1.json.corrupt", false},
        {dir + "/Resources/other/notes.txt.tmpQ1w2E3", false},
    };
    for (const File& f : files) {
        ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(f.path, "x"));
    }
    EXPECT_EQ(RemoveLeftoverWrites(), 4);
    for (const File& f : files) {
        // Exactly one of the two may hold: the file exists or it was to be removed.
        EXPECT_NE(std::filesystem::exists(f.path), f.removed) << f.path;
    }
}
