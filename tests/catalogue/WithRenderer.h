#pragma once
// A fixture `Scene` with a GL context of `Width` x `Height` and a renderer for the whole
// suite (SDL's offscreen driver gives one without a display); its tests skip where none can
// be made.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

template <class Scene, int Width = 64, int Height = 48>
struct WithRenderer : Scene {
    static inline std::unique_ptr<engine::GlContext> context;
    static inline std::unique_ptr<engine::Renderer> renderer;

    static void SetUpTestSuite() {
        context = engine::GlContext::Create({.width = Width, .height = Height});
        if (context) {
            renderer = engine::Renderer::Create(*context);
        }
    }
    static void TearDownTestSuite() {
        renderer.reset();
        context.reset();
    }
    void SetUp() override {
        if (!renderer) {
            GTEST_SKIP() << "no OpenGL context can be created on this machine";
        }
        Scene::SetUp();
    }
};
