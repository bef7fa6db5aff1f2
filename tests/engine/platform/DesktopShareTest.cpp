/*
 * Checks where the desktop share puts pictures and links and what it tells the user. A fresh home
 * folder and changed environment variables steer the folder lookup, and a function given to
 * DesktopShare stands for the clipboard. Tests share something, then compare the files under the
 * home folder, the recorded clipboard texts and the returned notice.
 */
#include "engine/platform/DesktopShare.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/Png.h"

namespace {

namespace fs = std::filesystem;

// A home folder of its own, with the variables the pictures folder is found from.
struct DesktopShareTest : ::testing::Test {
    std::string home;
    std::vector<std::string> clipboard;
    bool clipboardWorks = true;
    // Reads clipboardWorks at the time of the call, so a test can make the clipboard fail after
    // share is built. The returned bool is how DesktopShare learns whether the copy worked.
    engine::DesktopShare share{[this](const std::string& text) {
        if (clipboardWorks) {
            clipboard.push_back(text);
        }
        return clipboardWorks;
    }};

    void SetUp() override {
        home = ::testing::TempDir() + "cubepaint_home_" + std::to_string(::getpid());
        // The name holds only the process id, so tests in one process use the same folder and must
        // start by emptying it.
        fs::remove_all(home);
        fs::create_directories(home);
        Save("HOME", home);
        // Unset, so that the user-dirs file is looked up in .config below the test's home.
        Save("XDG_CONFIG_HOME", "");
        Save("CUBEPAINT_PICTURES_DIR", "");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        fs::remove_all(home);
    }
    // Notes the present value of a variable, then changes it; an empty value unsets it. The old
    // text is copied into a string first, because setenv may invalidate the pointer from getenv.
    void Save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // Replaces the whole file, so only the line from the latest call counts.
    void UserDirs(const std::string& line) const {
        fs::create_directories(home + "/.config");
        std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                        << line << "\n";
    }

private:
    // nullopt marks a variable that was not set, which differs from one set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopShareTest, SharedFilesGoToTheUsersPicturesFolder) {
    // The steps build on one another: no file gives Pictures, an entry gives its folder, an entry
    // that is just the home folder falls back to Pictures, and the variable overrides them all.
    // Its folder is used as given, with no Cubepaint folder below it.
    EXPECT_EQ(engine::DesktopShare::SharedFolder(), home + "/Pictures/Cubepaint") << "without user-dirs.dirs";
    UserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    EXPECT_EQ(engine::DesktopShare::SharedFolder(), home + "/Bilder/Cubepaint");
    UserDirs("XDG_PICTURES_DIR=\"$HOME/\"");
    EXPECT_EQ(engine::DesktopShare::SharedFolder(), home + "/Pictures/Cubepaint")
        << "the home folder means none";
    Save("CUBEPAINT_PICTURES_DIR", home + "/own");
    EXPECT_EQ(engine::DesktopShare::SharedFolder(), home + "/own");
}

TEST_F(DesktopShareTest, APictureIsSavedAsANewPngBesideEarlierOnesAndTheMessageCopied) {
    engine::Texture picture(4, 2, engine::TextureFormat::RGB8);
    picture.SetPixel(1, 1, engine::Color::FromBytes(200, 10, 20));
    const engine::ShareResult first = share.ShareImage(picture, "screenshot", "Look at this", "");
    const engine::ShareResult second = share.ShareImage(picture, "screenshot", "Look again", "");
    const std::string folder = home + "/Pictures/Cubepaint/";
    EXPECT_TRUE(first.shared);
    // The notice shortens the home folder to ~, while the file checks below use the full path.
    EXPECT_EQ(first.notice,
              "Picture saved: ~/Pictures/Cubepaint/screenshot.png. The message is on the clipboard.");
    // The name is already taken by the first picture, so the second gets a number instead of
    // overwriting it.
    EXPECT_NE(second.notice.find("screenshot-2.png"), std::string::npos) << second.notice;
    const engine::TexturePtr saved = engine::LoadPng(folder + "screenshot.png");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetPixel(1, 1).r, picture.GetPixel(1, 1).r);
    EXPECT_TRUE(fs::exists(folder + "screenshot-2.png"));
    EXPECT_EQ(clipboard, (std::vector<std::string>{"Look at this", "Look again"}));
}

TEST_F(DesktopShareTest, ALinkGoesOnTheClipboardAndItsGifIsKeptOnce) {
    const std::string gif = home + "/animated_screenshot.gif";
    std::ofstream(gif) << "GIF89a...";
    const engine::ShareResult first = share.ShareLink("https://giphy.com/gifs/x1", "", gif);
    // Sharing the same link again copies it to the clipboard again but must find the GIF already
    // kept, unlike a picture, which gets a new file each time.
    const engine::ShareResult again = share.ShareLink("https://giphy.com/gifs/x1", "", gif);
    EXPECT_EQ(clipboard,
              (std::vector<std::string>{"https://giphy.com/gifs/x1", "https://giphy.com/gifs/x1"}));
    EXPECT_NE(first.notice.find("~/Pictures/Cubepaint/animated_screenshot.gif"), std::string::npos)
        << first.notice;
    EXPECT_EQ(again.notice, first.notice);
    // Counts the folder's entries; a second copy of the GIF under another name would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(home + "/Pictures/Cubepaint"), fs::directory_iterator()),
              1);
}

TEST_F(DesktopShareTest, WhatCannotBeDoneIsSaidInTheNotice) {
    clipboardWorks = false;
    const engine::ShareResult link = share.ShareLink("https://giphy.com/gifs/x1", "", "");
    EXPECT_NE(link.notice.find("could not be put on the clipboard"), std::string::npos) << link.notice;
    // With the clipboard out of action, the notice is the only place left where the user can get
    // the link.
    EXPECT_NE(link.notice.find("https://giphy.com/gifs/x1"), std::string::npos)
        << "the link is shown instead";
    // A regular file named Pictures keeps the folder from being created, so saving must fail. This
    // works because the fresh home has no such folder yet.
    std::ofstream(home + "/Pictures") << "a file where the folder should be";
    const engine::ShareResult picture =
        share.ShareImage(engine::Texture(2, 2, engine::TextureFormat::RGB8), "screenshot", "", "");
    EXPECT_FALSE(picture.shared);
    EXPECT_NE(picture.notice.find("could not be saved"), std::string::npos) << picture.notice;
    EXPECT_FALSE(share.ShowNativeAlert("Title", "Message")) << "a desktop has no native alert";
}

}  // namespace
