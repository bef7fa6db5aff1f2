#pragma once
// The painting benchmarks' 20,000-cube model drawn at 540 x 960 on the machine's GL driver:
// the interface system and the renderer attached to its runtime as the application attaches
// them. A frame is Runtime::Step, then glFinish, so the driver's work is counted.
#include <epoxy/gl.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "painting/PaintingBenchScene.h"

namespace paintbench {

struct RenderedWorld {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<PaintingBench> bench;  // null when no GL context can be made
    std::unique_ptr<engine::UiSystem> ui;

    RenderedWorld() {
        engine::Screen::SetSize(540, 960);
        context = engine::GlContext::Create({.width = 540, .height = 960});
        renderer = context ? engine::Renderer::Create(*context) : nullptr;
        if (!renderer) {
            return;
        }
        bench = std::make_unique<PaintingBench>();
        ui = std::make_unique<engine::UiSystem>(bench->runtime);
        renderer->AttachTo(bench->runtime, false);
    }

    void Frame() {
        bench->runtime.Step();
        glFinish();
    }

    // Never destroyed: at exit the physics device, a static made later, is gone before it.
    static RenderedWorld& Get() {
        static auto* world = new RenderedWorld();
        return *world;
    }
};

}  // namespace paintbench
