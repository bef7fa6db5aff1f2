#pragma once
// A fresh persistent data folder per test, removed afterwards, and a runtime to hold the store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/Runtime.h"

struct SaveDirFixture : ::testing::Test {
    std::string dir;
    engine::Runtime runtime{0.1};

    void SetUp() override {
        dir = ::testing::TempDir() + "cubepaint_save_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string DataDir() const { return dir + "/Resources/Data/"; }
};
