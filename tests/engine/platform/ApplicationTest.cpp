/*
 * Runs whole Applications, mostly headless, and checks their exit codes, frame counts, logs and
 * screenshots. Each fixture test adjusts the options and config prepared by SetUp, builds an
 * Application and calls Run, which obtains the first scene's name from config.setup. Components in
 * that scene act during the run: Recorder notes time and touches in globals, EventPusher feeds in
 * SDL events and FrameColors paints the screen. The globals are read after Run returns and cleared
 * before the next test.
 */
#include "engine/platform/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Png.h"

using namespace engine;

namespace {

// What Recorder saw in one Update; touchDelta is zero when there was no touch.
struct FrameRecord {
    std::int64_t frame;
    float delta;
    int touches;
    Vec2 touchDelta;
};

// Global because Recorder is created inside a scene builder that has no access to the fixture.
std::vector<FrameRecord> gFrames;
bool gQuitSeen = false;

class Recorder final : public ComponentT<Recorder> {
public:
    void Update() override {
        const int n = Input::TouchCount();
        // Touch 0 may be asked for only while there is at least one touch.
        gFrames.push_back({Time::FrameCount(), Time::DeltaTime(), n,
                           n > 0 ? Input::GetTouch(0).deltaPosition : Vec2{0.0f}});
    }
    void OnApplicationQuit() override { gQuitSeen = true; }
};

// Clears the screen to a colour that tells the frames apart.
class FrameColors final : public ComponentT<FrameColors> {
public:
    void Update() override {
        // Frame 2 is red and frame 3 blue. The camera is used unchecked, so it must sit on the
        // same node.
        const bool even = Time::FrameCount() % 2 == 0;
        GetNode()->GetComponent<Camera>()->backgroundColor = even ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    }
};

struct HeadlessApp : ::testing::Test {
    void SetUp() override {
        gFrames.clear();
        gQuitSeen = false;
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = ::testing::TempDir() + "cubepaint_app_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        options.headless = true;
        options.width = 64;
        options.height = 48;
        config.title = "test";
        // Registers the scene and returns the name of the one to start with. Tests that need other
        // content replace this function.
        config.setup = [](Runtime& rt) {
            rt.RegisterScene("Test",
                             [](Scene& scene) { scene.CreateNode("probe")->AddComponent<Recorder>(); });
            return std::string("Test");
        };
    }
    void TearDown() override {
        // The target rate is static and outlives the Application, so the 60 set by one test must
        // not reach the next.
        Time::SetTargetFrameRate(-1);
        std::filesystem::remove_all(dir);
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path) << text;
        return path;
    }

    std::string dir;
    AppOptions options;
    AppConfig config;
};

TEST_F(HeadlessApp, ScriptedRunStopsAfterItsFramesOnASimulatedClock) {
    options.frames = 4;
    // The touch goes down in frame 1 at (10, 10), moves to (20, 10) in frame 2, which gives the
    // delta (10, 0), and is lifted in frame 3, so frame 4 has none.
    options.scriptPath = WriteFile("in.txt", "1 down 0 10 10\n2 move 0 20 10\n3 up 0\n");
    // Neither the data folder nor its parent exists yet; the run has to create both.
    options.dataDir = dir + "/data/nested";
    Application app(options, config);
    ASSERT_EQ(app.Run(), kExitOk);
    EXPECT_EQ(app.FramesRun(), 4);
    ASSERT_EQ(gFrames.size(), 4u);
    for (const FrameRecord& f : gFrames) {
        // With no target rate set, the simulated clock advances by 1/30 second a frame, however
        // long the frame really takes.
        EXPECT_FLOAT_EQ(f.delta, 1.0f / 30.0f) << "frame " << f.frame;
    }
    EXPECT_EQ(gFrames[0].touches, 1);
    EXPECT_EQ(gFrames[1].touchDelta, Vec2(10, 0));
    EXPECT_EQ(gFrames[3].touches, 0);
    EXPECT_TRUE(gQuitSeen);
    EXPECT_EQ(Screen::Width(), 64);
    EXPECT_EQ(Screen::Height(), 48);
    EXPECT_EQ(FileSystem::PersistentDataPath(), options.dataDir);
    EXPECT_TRUE(FileSystem::IsDirectory(options.dataDir));
}

TEST_F(HeadlessApp, SimulatedClockFollowsTheTargetFrameRateAndAScriptedQuitEndsEarly) {
    options.frames = 50;
    options.scriptPath = WriteFile("quit.txt", "3 quit\n");
    // Copied first, because the new function calls the old one after config.setup has been
    // replaced.
    auto setup = config.setup;
    config.setup = [setup](Runtime& rt) {
        Time::SetTargetFrameRate(60);
        return setup(rt);
    };
    Application app(options, config);
    ASSERT_EQ(app.Run(), kExitOk);
    // The quit scripted for frame 3 wins over the limit of 50, and frame 3 still counts as run.
    EXPECT_EQ(app.FramesRun(), 3);
    ASSERT_FALSE(gFrames.empty());
    EXPECT_FLOAT_EQ(gFrames.back().delta, 1.0f / 60.0f);
    EXPECT_TRUE(gQuitSeen);
}

TEST_F(HeadlessApp, UnusableScriptDataFolderOrFirstSceneFailsBeforeTheFirstFrame) {
    struct Case {
        std::string script;
        std::string dataDir;
        std::string firstScene;
        const char* logged;
    };
    // One failing part per case: a script that cannot be read, one with a missing coordinate, a
    // data folder below a regular file, and an unregistered scene.
    const Case cases[] = {
        {dir + "/missing.txt", "", "Test", "cannot read input script"},
        {WriteFile("bad.txt", "1 down 0 1\n"), "", "Test", "line 1: down takes 2 numbers"},
        {"", WriteFile("plain-file", "x") + "/data", "Test", "cannot create the data folder"},
        {"", "", "Nowhere", "no scene named Nowhere"},
    };
    for (const Case& c : cases) {
        gFrames.clear();
        options.scriptPath = c.script;
        options.dataDir = c.dataDir;
        // Holding c by reference is enough, since the Application runs and ends within this pass
        // of the loop.
        config.setup = [&c](Runtime& rt) {
            rt.RegisterScene("Test",
                             [](Scene& scene) { scene.CreateNode("probe")->AddComponent<Recorder>(); });
            return c.firstScene;
        };
        options.frames = 3;
        // Has to exist before the Application, so that no error is logged ahead of the capture.
        LogCapture log;
        Application app(options, config);
        EXPECT_EQ(app.Run(), kExitFailure) << c.logged;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.logged;
        EXPECT_TRUE(gFrames.empty());
    }
}

// Pushes SDL events from inside the program, as the window system would.
class EventPusher final : public ComponentT<EventPusher> {
public:
    void Update() override {
        SDL_Event e{};
        if (Time::FrameCount() == 1) {
            e.type = SDL_FINGERDOWN;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 77;
            // SDL gives finger positions as fractions of the window, so this is its centre.
            e.tfinger.x = 0.5f;
            e.tfinger.y = 0.5f;
            SDL_PushEvent(&e);
            // The resize goes through the real window, so the new size must come back as an event
            // before Screen shows 80 x 60.
            SDL_SetWindowSize(GlContext::Current()->Window(), 80, 60);
        } else if (Time::FrameCount() == 3) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    }
};

TEST_F(HeadlessApp, WindowEventsReachLiveInputAndScreen) {
    config.setup = [](Runtime& rt) {
        rt.RegisterScene("Live", [](Scene& scene) {
            Node* node = scene.CreateNode("probe");
            node->AddComponent<EventPusher>();
            node->AddComponent<Recorder>();
        });
        return std::string("Live");
    };
    options.frames = 10;
    Application app(options, config);
    ASSERT_EQ(app.Run(), kExitOk);
    // The quit pushed in frame 3 is read at the start of frame 4, which ends the run.
    EXPECT_EQ(app.FramesRun(), 4);
    ASSERT_EQ(gFrames.size(), 4u);
    // An event pushed during frame 1 is read at the start of frame 2, so the touch shows up one
    // record later.
    EXPECT_EQ(gFrames[0].touches, 0);
    EXPECT_EQ(gFrames[1].touches, 1);
    EXPECT_EQ(Screen::Width(), 80);
    EXPECT_EQ(Screen::Height(), 60);
    EXPECT_TRUE(gQuitSeen);
}

TEST_F(HeadlessApp, ScreenshotsShowTheFrameTheyAskFor) {
    config.setup = [](Runtime& rt) {
        rt.RegisterScene("Colors", [](Scene& scene) {
            Node* node = scene.CreateNode("Main Camera");
            node->SetTag("MainCamera");
            node->AddComponent<Camera>();
            node->AddComponent<FrameColors>();
        });
        return std::string("Colors");
    };
    options.frames = 3;
    // The requests are out of order and name frame 2 twice; each must still get its own file.
    // Frame 3 is also the last frame, which must be saved before the run ends.
    options.screenshots = {{2, dir + "/two.png"}, {3, dir + "/three.png"}, {2, dir + "/again.png"}};
    Application app(options, config);
    ASSERT_EQ(app.Run(), kExitOk);
    for (const auto& [name, expected] :
         {std::pair{"/two.png", Color{1, 0, 0, 1}}, std::pair{"/three.png", Color{0, 0, 1, 1}},
          std::pair{"/again.png", Color{1, 0, 0, 1}}}) {
        TexturePtr picture = LoadPng(dir + name);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->Width(), 64);
        EXPECT_EQ(picture->Height(), 48);
        // The scene draws nothing but the clear colour, so any pixel will do. Channels of 0 and 1
        // survive the 8-bit file exactly, which allows an equality test.
        EXPECT_EQ(picture->GetPixel(5, 40), expected) << name;
    }
}

TEST_F(HeadlessApp, UnwritableScreenshotFailsTheRunButNotTheFrames) {
    options.frames = 3;
    // The first path lies below a regular file and cannot be created. The failure is logged and
    // decides the exit code, but the later frames and the second picture still come.
    options.screenshots = {{1, WriteFile("plain-file", "x") + "/shot.png"}, {2, dir + "/fine.png"}};
    LogCapture log;
    Application app(options, config);
    EXPECT_EQ(app.Run(), kExitFailure);
    EXPECT_EQ(app.FramesRun(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot of frame 1 could not be written"));
    EXPECT_TRUE(FileSystem::Exists(dir + "/fine.png"));
}

TEST(ApplicationMain, BadCommandLineIsAUsageErrorAndHelpSucceeds) {
    const char* bad[] = {"prog", "--frames", "zero"};
    // Both lines are settled by the options alone, so an empty config is enough. The count
    // includes the program name.
    EXPECT_EQ(Application::Main(3, bad, {}), kExitUsage);
    const char* help[] = {"prog", "--help"};
    EXPECT_EQ(Application::Main(2, help, {}), kExitOk);
}

}  // namespace
