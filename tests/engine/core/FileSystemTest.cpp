#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct TempDir : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = ::testing::TempDir() + "cubepaint_fs_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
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
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores directory permissions";
    }
    const std::string path = dir + "/ro/file.txt";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "old"));
    ::chmod((dir + "/ro").c_str(), 0500);
    LogCapture log;
    EXPECT_FALSE(FileSystem::WriteTextAtomic(path, "new"));
    ::chmod((dir + "/ro").c_str(), 0700);
    EXPECT_EQ(FileSystem::ReadText(path).value(), "old");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(TempDir, PreferencesPersistAcrossReload) {
    EXPECT_FALSE(Preferences::HasKey("k"));
    EXPECT_EQ(Preferences::GetInt("k", 7), 7);
    Preferences::SetInt("k", 3);
    Preferences::SetInt("gone", 1);
    Preferences::DeleteKey("gone");
    ASSERT_TRUE(Preferences::Save());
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
    EXPECT_EQ(Preferences::GetInt("sound", -1), 0);
    EXPECT_EQ(Preferences::GetInt("bombs", -1), 4);

    // Frames without a change, or with a value set to what it was, write nothing.
    std::filesystem::remove(file);
    Preferences::SetInt("bombs", 4);
    runtime.Step();
    EXPECT_FALSE(FileSystem::Exists(file));

    // What changed after the last frame is written when the program quits.
    Preferences::DeleteKey("sound");
    runtime.Quit();
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("sound"));
    EXPECT_EQ(Preferences::GetInt("bombs", -1), 4);
}
