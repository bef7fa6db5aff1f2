// cubepaint-demo: a small scene that exercises the engine (rendering, input, interface).
#include "DemoScene.h"
#include "engine/core/Input.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    engine::AppConfig config;
    config.title = "Cubepaint demo";
    config.setup = [](engine::Runtime& runtime) {
        runtime.RegisterScene(demo::kDemoSceneName, demo::BuildDemoScene);
        // Escape (the back key) leaves the demo once the frame is over.
        runtime.AddHook(engine::FramePhase::EndOfFrame, [&runtime] {
            if (engine::Input::BackPressed()) {
                runtime.Quit();
            }
        });
        return std::string(demo::kDemoSceneName);
    };
    return engine::Application::Main(argc, argv, std::move(config));
}
