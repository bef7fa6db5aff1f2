// Runs the demo executable headless, as a user would, and looks at its screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/render/Png.h"

using namespace engine;

namespace {

#ifdef CUBEPAINT_DEMO_PATH

// Gives the demo a folder for its script, log and pictures, named by process id.
struct DemoRun : ::testing::Test {
    void SetUp() override {
        dir = ::testing::TempDir() + "cubepaint_demo_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Exit status of the demo run with `args`.
    int Run(const std::string& args) {
        // A shell splits this line at spaces, so the paths in it must hold none. Error output goes
        // to a file in the test's folder.
        const std::string command =
            std::string(CUBEPAINT_DEMO_PATH) + " --headless " + args + " 2>" + dir + "/log.txt";
        const int status = std::system(command.c_str());
        // system returns a wait status, not the exit code itself; -1 stands for a shell that did
        // not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir;
};

// Samples every third pixel both ways and packs it as red, green, blue: (255, 0, 128) becomes
// 0xFF0080. The result is a lower bound on the colours present.
std::set<std::uint32_t> Colors(const Texture& t) {
    std::set<std::uint32_t> colors;
    for (int y = 0; y < t.Height(); y += 3) {
        for (int x = 0; x < t.Width(); x += 3) {
            const Color c = t.GetPixel(x, y);
            colors.insert(static_cast<std::uint32_t>(c.R8()) << 16 | static_cast<std::uint32_t>(c.G8()) << 8 |
                          c.B8());
        }
    }
    return colors;
}

TEST_F(DemoRun, ScriptedHeadlessRunDrawsTheSceneAndTheDragTurnsIt) {
    // The drag lasts from frame 2 to 5, so the pictures of frames 1 and 6 lie on either side of
    // it.
    std::ofstream(dir + "/drag.txt") << "2 down 0 100 300\n3 move 0 160 290\n4 move 0 220 280\n5 up 0\n";
    ASSERT_EQ(Run("--size 270x480 --frames 6 --script " + dir + "/drag.txt --screenshot 1:" + dir +
                  "/before.png --screenshot 6:" + dir + "/after.png"),
              0);
    TexturePtr before = LoadPng(dir + "/before.png");
    TexturePtr after = LoadPng(dir + "/after.png");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->Width(), 270);
    EXPECT_EQ(before->Height(), 480);
    // Sky, ground, three shades of each cube, the label and the button: far from flat.
    EXPECT_GT(Colors(*before).size(), 10u);
    EXPECT_NE(before->Pixels(), after->Pixels());
}

TEST_F(DemoRun, BadCommandLineExitsWithAUsageError) {
    // Frame 5 lies beyond the 2 frames asked for, so the line is refused before anything is drawn.
    EXPECT_EQ(Run("--frames 2 --screenshot 5:" + dir + "/late.png"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/late.png"));
}

#endif

}  // namespace
