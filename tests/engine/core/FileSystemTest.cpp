#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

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
