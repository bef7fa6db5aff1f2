/*
 * Exercises file access and stored preferences on the real disk, in a folder made for the running
 * test. The fixture points the persistent path there and then reloads the preferences, which are
 * static state shared by the whole process. Tests provoke failures with folder permissions or a
 * folder in a file's place, then check the return value, what is left on disk and what LogCapture
 * saw. Preferences are reloaded before they are read back, so the values come from the file and
 * not from memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct TempDir : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        dir = ::testing::TempDir() + "cubepaint_fs_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // An aborted run can leave a folder behind, and process ids are reused.
        std::filesystem::remove_all(dir);
        // The path has to be set before Reload, or the preferences would be tied to the folder of
        // the previous test.
        FileSystem::SetPersistentDataPath(dir);
        Preferences::Reload();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST_F(TempDir, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    const std::string path = dir + "/a/b/file.txt";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "one"));
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "two"));
    EXPECT_EQ(FileSystem::ReadText(path).value(), "two");
    // A count of one shows that neither write left its temporary file beside the target.
    EXPECT_EQ(FileSystem::ListFiles(dir + "/a/b").size(), 1u);
}

// A folder opens as a stream whose size is about 2^63: reading one must refuse, not allocate.
TEST_F(TempDir, ReadingAFolderIsRefusedAndLogged) {
    ASSERT_TRUE(FileSystem::CreateDirectories(dir + "/model.vox"));
    LogCapture log;
    EXPECT_FALSE(FileSystem::ReadBytes(dir + "/model.vox"));
    EXPECT_FALSE(FileSystem::ReadText(dir + "/model.vox"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "it is a folder"));
}

TEST_F(TempDir, RefusedWriteKeepsTheOldFileAndLogs) {
    // Root can write despite a missing write bit, so the refusal this test needs would not happen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores directory permissions";
    }
    const std::string path = dir + "/ro/file.txt";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "old"));
    ::chmod((dir + "/ro").c_str(), 0500);
    // Opened after the successful write, so the count below covers the refused one alone.
    LogCapture log;
    // Mode 0500 takes away the write bit, so no entry can be created or renamed in the folder. The
    // bit is given back right afterwards, as TearDown has to delete the contents.
    EXPECT_FALSE(FileSystem::WriteTextAtomic(path, "new"));
    ::chmod((dir + "/ro").c_str(), 0700);
    EXPECT_EQ(FileSystem::ReadText(path).value(), "old");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(TempDir, PreferencesPersistAcrossReload) {
    EXPECT_FALSE(Preferences::HasKey("k"));
    // A missing key yields the fallback passed in, here 7.
    EXPECT_EQ(Preferences::GetInt("k", 7), 7);
    Preferences::SetInt("k", 3);
    Preferences::SetInt("gone", 1);
    Preferences::DeleteKey("gone");
    ASSERT_TRUE(Preferences::Save());
    // Drops the values in memory; what is read next has to come from the saved file.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("k"), 3);
    EXPECT_FALSE(Preferences::HasKey("gone"));
}

TEST_F(TempDir, PreferencesChangedInAFrameAreWrittenAtItsEndAndAtQuit) {
    const std::string file = Preferences::FilePath();
    Runtime runtime;
    Preferences::SetInt("sound", 0);
    Preferences::SetInt("bombs", 4);
    EXPECT_FALSE(FileSystem::Exists(file)) << "written before the frame ended";
    runtime.Step();
    Preferences::Reload();
    // The stored value is 0, so a fallback of -1 tells a saved zero from a key that was never
    // written.
    EXPECT_EQ(Preferences::GetInt("sound", -1), 0);
    EXPECT_EQ(Preferences::GetInt("bombs", -1), 4);

    // Frames without a change, or with a value set to what it was, write nothing.
    std::filesystem::remove(file);
    // The value in memory is still 4 although the file is gone, so this is no change and the step
    // has nothing to write.
    Preferences::SetInt("bombs", 4);
    runtime.Step();
    EXPECT_FALSE(FileSystem::Exists(file));

    // What changed after the last frame is written when the program quits.
    Preferences::DeleteKey("sound");
    runtime.Quit();
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("sound"));
    // The file was deleted above, so this value can be back only if quitting wrote the whole set
    // and not just the removed key.
    EXPECT_EQ(Preferences::GetInt("bombs", -1), 4);
}

TEST_F(TempDir, ChangesInThePersistentFolderAndOnlyThereAreReported) {
    int calls = 0;
    // The listener refers to a local variable and is stored statically, so it must be cleared
    // before the test returns.
    FileSystem::SetPersistentChangeListener([&calls] { ++calls; });
    // The name begins with the persistent folder's own path, so a bare prefix comparison would
    // wrongly count it as inside.
    const std::string outside = dir + "-outside";
    ASSERT_TRUE(FileSystem::CreateDirectories(outside));
    struct Step {
        const char* what;
        std::function<bool()> act;
        int reported;
    };
    // The order matters, as later steps use files made by earlier ones: save.json becomes
    // old.json, which then moves outside. A move out still counts, since the persistent folder
    // loses a file. Removing a missing file succeeds but reports nothing.
    const Step steps[] = {
        {"write inside", [&] { return FileSystem::WriteTextAtomic(dir + "/save.json", "{}"); }, 1},
        {"write in a sub-folder", [&] { return FileSystem::WriteTextAtomic(dir + "/a/b.json", "1"); }, 1},
        {"write outside", [&] { return FileSystem::WriteTextAtomic(outside + "/x.json", "{}"); }, 0},
        {"rename inside", [&] { return FileSystem::Rename(dir + "/save.json", dir + "/old.json"); }, 1},
        {"rename out of it", [&] { return FileSystem::Rename(dir + "/old.json", outside + "/old.json"); }, 1},
        {"remove inside", [&] { return FileSystem::Remove(dir + "/a/b.json"); }, 1},
        {"remove what is not there", [&] { return FileSystem::Remove(dir + "/missing.json"); }, 0},
        {"remove outside", [&] { return FileSystem::Remove(outside + "/x.json"); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Reset per step, so that each expected number stands for one action.
        calls = 0;
        EXPECT_TRUE(step.act());
        EXPECT_EQ(calls, step.reported);
    }
    // A refused write changes nothing and reports nothing.
    calls = 0;
    // Runs after the counter was reset, so the zero expected below also covers creating a folder.
    ASSERT_TRUE(FileSystem::CreateDirectories(dir + "/locked"));
    ::chmod((dir + "/locked").c_str(), 0500);
    if (::geteuid() != 0) {
        EXPECT_FALSE(FileSystem::WriteTextAtomic(dir + "/locked/save.json", "{}"));
        EXPECT_EQ(calls, 0);
    }
    ::chmod((dir + "/locked").c_str(), 0700);
    FileSystem::SetPersistentChangeListener({});
    // This folder lies beside the fixture's one, so TearDown does not reach it.
    std::filesystem::remove_all(outside);
}

TEST_F(TempDir, AtomicWriteKeepingABackupLeavesThePreviousVersionBesideIt) {
    const std::string path = dir + "/save.json";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "one", FileSystem::KeepBackup::Yes));
    EXPECT_FALSE(FileSystem::Exists(path + ".bak")) << "nothing to keep before the first write";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "two", FileSystem::KeepBackup::Yes));
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "three", FileSystem::KeepBackup::Yes));
    EXPECT_EQ(FileSystem::ReadText(path).value(), "three");
    // The backup is one version deep: the second write put "one" here and the third replaced it
    // with "two".
    EXPECT_EQ(FileSystem::ReadText(path + ".bak").value(), "two");
    EXPECT_EQ(FileSystem::ListFiles(dir).size(), 2u) << "no temporary file left";
}

TEST_F(TempDir, AFailedRenameIsReportedWithItsOwnError) {
    // A folder in the file's place: everything succeeds up to the rename, which fails with
    // EISDIR. The errno left over from before must not be what is reported.
    const std::string path = dir + "/taken";
    std::filesystem::create_directories(path + "/inside");
    LogCapture log;
    // Planted so that a message built from a stale errno would name the wrong cause.
    errno = ENOSPC;
    EXPECT_FALSE(FileSystem::WriteTextAtomic(path, "data"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, std::string("Cannot write ") + path + ": " + std::strerror(EISDIR)));
    EXPECT_FALSE(log.Contains(LogLevel::Error, std::strerror(ENOSPC)));
    // The folder "taken" is still there but is not counted, as the list holds files alone.
    EXPECT_EQ(FileSystem::ListFiles(dir).size(), 0u) << "the temporary file is removed";
}

TEST_F(TempDir, OnlyTheAtomicWritesOwnLeftoversAreRemoved) {
    struct Case {
        const char* name;
        bool leftover;
    };
    // A leftover ends in ".tmp" plus exactly six letters or digits, with something before it.
    // "Ab3dE" has five, "Ab3dE9x" seven, "Ab-dE9" contains a dash, and ".tmpAb3dE9" has nothing in
    // front.
    const Case cases[] = {
        {"savedata1PACK1.json.tmpAb3dE9", true},
        {"preferences.json.tmpXXXXXX", true},
        {"pack0model0.png.tmp0a1B2c", true},
        {"savedata1PACK1.json", false},
        {"notes.tmp", false},
        {"short.json.tmpAb3dE", false},
        {"long.json.tmpAb3dE9x", false},
        {".tmpAb3dE9", false},
        {"odd.json.tmpAb-dE9", false},
        {"savedata1PACK1.json.bak", false},
    };
    std::filesystem::create_directories(dir + "/sub");
    for (const Case& c : cases) {
        ASSERT_TRUE(FileSystem::WriteTextAtomic(dir + "/" + c.name, "x"));
        // The check is given the bare name without its folder, so it judges by spelling alone.
        EXPECT_EQ(FileSystem::IsLeftoverTemporary(c.name), c.leftover) << c.name;
    }
    ASSERT_TRUE(FileSystem::WriteTextAtomic(dir + "/sub/in.json.tmpAb3dE9", "x"));
    std::filesystem::create_directories(dir + "/folder.tmpAb3dE9");

    // Three is the number of table rows marked as leftovers; the matching file in "sub" and the
    // matching folder must not add to it.
    EXPECT_EQ(FileSystem::RemoveLeftoverTemporaries(dir), 3);
    for (const Case& c : cases) {
        // Existence and the leftover flag must be opposites: marked files are gone, the others
        // remain.
        EXPECT_NE(FileSystem::Exists(dir + "/" + c.name), c.leftover) << c.name;
    }
    EXPECT_TRUE(FileSystem::Exists(dir + "/sub/in.json.tmpAb3dE9")) << "subfolders are not looked into";
    EXPECT_TRUE(FileSystem::IsDirectory(dir + "/folder.tmpAb3dE9")) << "only files go";
}

TEST_F(TempDir, QuarantineNeverReplacesAnEarlierCopy) {
    const std::string path = dir + "/save.json";
    const char* const expected[] = {".corrupt", ".corrupt.1", ".corrupt.2"};
    for (const char* suffix : expected) {
        // The content is the suffix the copy should end up with, so the second loop can tell
        // whether a later quarantine overwrote an earlier copy.
        ASSERT_TRUE(FileSystem::WriteTextAtomic(path, suffix));
        EXPECT_EQ(FileSystem::Quarantine(path, ".corrupt"), path + suffix);
        // Quarantine moves the file, which frees the path for the next round's write.
        EXPECT_FALSE(FileSystem::Exists(path));
    }
    for (const char* suffix : expected) {
        EXPECT_EQ(FileSystem::ReadText(path + suffix).value_or(""), suffix);
    }
}

TEST_F(TempDir, PreferencesOutsideTheIntegerRangeAreIgnoredWithAWarning) {
    struct Case {
        const char* value;
        bool kept;
    };
    // Covers both ends of the 32-bit range and the first value past each. 18446744073709551615 is
    // 2^64 - 1, which would turn into -1 if it were merely cut to 32 bits.
    const Case cases[] = {
        {"2147483647", true},  {"-2147483648", true},  {"99999999999", false},
        {"2147483648", false}, {"-2147483649", false}, {"18446744073709551615", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(FileSystem::WriteTextAtomic(Preferences::FilePath(),
                                                std::string("{\"coins\": ") + c.value + ", \"sound\": 1}"));
        Preferences::Reload();
        // Opened before the first read of the reloaded values, so a warning raised by that read is
        // caught.
        LogCapture log;
        // The fallback -7 is not among the cases, so getting it back means the entry was ignored.
        EXPECT_EQ(Preferences::GetInt("coins", -7), c.kept ? std::stoll(c.value) : -7);
        EXPECT_EQ(Preferences::HasKey("coins"), c.kept);
        EXPECT_EQ(Preferences::GetInt("sound"), 1) << "the other keys are read";
        EXPECT_EQ(log.Contains(LogLevel::Warning, std::string("coins = ") + c.value), !c.kept);
    }
}

TEST_F(TempDir, GoingToTheBackgroundTellsComponentsAndWritesThePreferences) {
    struct Listener : ComponentT<Listener> {
        std::vector<bool> calls;
        void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    };
    Runtime runtime;
    auto* listener = runtime.ActiveScene().CreateNode("n")->AddComponent<Listener>();
    runtime.Step();
    // Set after the step, so the change is still unsaved when the pause arrives and no frame end
    // can write it.
    Preferences::SetInt("coins", 5);
    runtime.Pause(true);
    EXPECT_TRUE(FileSystem::Exists(Preferences::FilePath())) << "written before the frame ended";
    runtime.Pause(false);
    // One call per transition, in order: true on leaving, false on coming back.
    EXPECT_EQ(listener->calls, (std::vector<bool>{true, false}));
}
