#pragma once
// A running engine with the interface installed, a portrait window and one canvas, plus
// helpers to place widgets and to drive the primary pointer frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture();
    ~UiFixture() override;

    // A child of `parent` (the canvas when null) with a rect of `size` at `position` from
    // the parent's centre.
    Node* AddRect(const std::string& name, Vec2 size, Vec2 position = Vec2{0.0f}, Node* parent = nullptr);

    // One frame with the pointer at `pixel`, the primary button held or not.
    void Frame(Vec2 pixel, bool held);
    // Presses at `from`, moves in `steps` frames to `to`, releases there.
    void Gesture(Vec2 from, Vec2 to, int steps);

    Runtime runtime{1.0 / 30.0};
    std::unique_ptr<UiSystem> ui;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::test
