/*
 * Exercises the save store through its public calls: one shared instance, file names built from
 * profile and pack, loading, writing, and the search for a free slot. Each test starts with no
 * data folder on disk and takes the store from the runtime its fixture owns. Records go in through
 * WriteSaveData, and the tests then check the profile number the store remembers, the files left
 * in the folder and the errors logged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "persistence/DataController.h"
#include "persistence/SaveDirFixture.h"

using namespace Kelvane;
using engine::LogLevel;

namespace {

struct Store : SaveDirFixture {
    DataController* store = nullptr;
    // The base SetUp runs first because it empties the test's folder and sets the persistent data
    // path; only then is the store fetched.
    void SetUp() override {
        SaveDirFixture::SetUp();
        store = DataController::Instance();
    }
    // Builds one pair plus as many colour entries as asked, numbered from 0 with no cubes in them,
    // so records of different sizes can be told apart by the length of listColorObject alone.
    std::shared_ptr<JsonData> Record(int groups) {
        auto d = std::make_shared<JsonData>();
        d->listColoredObjectIndex = std::vector<ColoredObjectIndex>{{0, 1}};
        d->listColorObject = std::vector<ColoredObject>();
        for (int i = 0; i < groups; ++i) {
            d->listColorObject->push_back(ColoredObject({}, i, engine::Color::Clear()));
        }
        return d;
    }
};

}  // namespace

TEST_F(Store, InstanceIsMadeOnceOnItsOwnNodeAndKeptAcrossReloads) {
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetNode()->Name(), "_Kelvane.DataController");
    EXPECT_EQ(DataController::Instance(), store);
    runtime.RegisterScene("game", [](engine::Scene&) {});
    runtime.LoadScene("game");
    runtime.Step();
    EXPECT_EQ(DataController::Instance(), store);

    engine::Node* second = runtime.ActiveScene().CreateNode("another");
    second->AddComponent<DataController>();
    // The extra component is checked only after a frame has run, since it takes itself off its
    // node during that step.
    runtime.Step();
    EXPECT_EQ(second->GetComponent<DataController>(), nullptr) << "the newcomer removes itself";
    EXPECT_EQ(DataController::Instance(), store);
}

TEST_F(Store, SaveFileNamesCountFromOneAndCreateTheFolder) {
    struct Case {
        int profile, pack;
        const char* name;
    };
    // Profiles 10 and 12 show that the number is not padded or cut to one digit, and pack 0 is
    // accepted although profiles start at 1.
    for (const Case& c : {Case{1, 1, "savedata1PACK1.json"}, Case{10, 2, "savedata10PACK2.json"},
                          Case{12, 3, "savedata12PACK3.json"}, Case{1, 0, "savedata1PACK0.json"}}) {
        EXPECT_EQ(DataController::GetSaveDataFilePath(c.profile, c.pack).value_or(""), DataDir() + c.name);
    }
    EXPECT_TRUE(std::filesystem::is_directory(DataDir()));
}

TEST_F(Store, ProfileNumberBelowOneIsRejectedWithTheNumber) {
    for (int profile : {0, -3}) {
        // A new capture for each pass keeps the message logged for 0 from counting for -3.
        engine::LogCapture log;
        EXPECT_FALSE(DataController::GetSaveDataFilePath(profile, 1));
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::to_string(profile)));
    }
    EXPECT_FALSE(std::filesystem::exists(DataDir())) << "rejected before any file access";
}

TEST_F(Store, LoadWithoutFileGivesEmptyRecordHeldByTheStore) {
    const auto loaded = store->LoadSaveData(3, 1);
    EXPECT_TRUE(loaded->IsDefault());
    EXPECT_EQ(loaded, store->SaveData()) << "the caller shares the store's record";
    EXPECT_EQ(store->currentlyLoadedProfileNumber(), 3);
}

TEST_F(Store, WriteUnderAProfileThenUnderTheCurrentOne) {
    const auto record = Record(2);
    ASSERT_TRUE(store->WriteSaveData(record, 4, 2));
    EXPECT_TRUE(std::filesystem::exists(DataDir() + "savedata4PACK2.json"));
    EXPECT_EQ(store->currentlyLoadedProfileNumber(), 4);

    record->modelIndex = 9;
    // Profile -1 means the profile already loaded, here 4, so this second write lands on
    // savedata4PACK2.json and the first version becomes the .bak file.
    ASSERT_TRUE(store->WriteSaveData(record, -1, 2));
    EXPECT_EQ(store->currentlyLoadedProfileNumber(), 4);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(DataDir())) {
        files.push_back(e.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    std::ranges::sort(files);
    EXPECT_EQ(files, (std::vector<std::string>{"savedata4PACK2.json", "savedata4PACK2.json.bak"}))
        << "the same file, its previous version, and no temporary file left";
    EXPECT_EQ(*store->LoadSaveData(4, 2), *record);
}

TEST_F(Store, WriteGoesToANewFileRenamedOverTheOldOne) {
    ASSERT_TRUE(store->WriteSaveData(Record(3), 1, 1));
    const std::string path = DataDir() + "savedata1PACK1.json";
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Writing in place would keep the inode and leave a torn file after a crash mid-write.
    ASSERT_TRUE(store->WriteSaveData(Record(5), 1, 1));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A different inode under the same path shows that the name now refers to another file.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(JsonData::ReadFromFile(path)->listColorObject->size(), 5u);
}

TEST_F(Store, FreeSlotSearchTakesTheLastProfileWithAFreePack) {
    // Profile 0 asks for a free slot, and the pack passed in does not reach the file name: with an
    // empty folder the search ends at profile 3, pack 0, not pack 7.
    ASSERT_TRUE(store->WriteSaveData(Record(1), 0, 7));
    EXPECT_EQ(store->currentlyLoadedProfileNumber(), 3);
    EXPECT_TRUE(std::filesystem::exists(DataDir() + "savedata3PACK0.json"));
}

TEST_F(Store, NoFreeSlotWritesNothingAndFails) {
    for (int profile = 1; profile <= DataController::MAX_NUMBER_OF_PROFILES; ++profile) {
        // Packs 0 to 3 of each profile must all be taken, since one gap would give the search a
        // slot.
        for (int pack = 0; pack <= 3; ++pack) {
            ASSERT_TRUE(store->WriteSaveData(Record(1), profile, pack));
        }
    }
    engine::LogCapture log;
    EXPECT_FALSE(store->WriteSaveData(Record(2), 0, 1));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Cannot WriteSaveData. No available profiles and currentlyLoadedProfile = 0"));
}

TEST_F(Store, RefusedWriteIsLoggedAndKeepsGoing) {
    std::filesystem::create_directories(dir + "/Resources");
    // A plain file under the folder's name makes creating the folder fail whatever rights the test
    // runs with, which removing write permission would not do for root.
    ASSERT_TRUE(
        engine::FileSystem::WriteTextAtomic(dir + "/Resources/Data", "a file where the folder should be"));
    engine::LogCapture log;
    EXPECT_FALSE(store->WriteSaveData(Record(2), 1, 1));
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(store->LoadSaveData(1, 1)->IsDefault());
}
