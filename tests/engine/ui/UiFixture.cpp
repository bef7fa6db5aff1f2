/*
 * Gives interface tests a known screen size, idle input and a canvas, and resets the shared state
 * afterwards. A gesture is a series of frames, each storing the pointer state before it steps the
 * runtime.
 */
#include "UiFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/UiDrawList.h"

namespace engine::test {

UiFixture::UiFixture() {
    Screen::SetSize(540, 960);
    Input::Current() = InputFrame{};
    ui = std::make_unique<UiSystem>(runtime);
    canvasNode = runtime.ActiveScene().CreateNode("Canvas");
    canvasNode->AddComponent<RectTransform>();
    canvas = canvasNode->AddComponent<Canvas>();
}

UiFixture::~UiFixture() {
    // Destroyed while the runtime it was built with still exists, and before the shared draw list
    // is cleared.
    ui.reset();
    Input::Current() = InputFrame{};
    UiDrawList::Current().Clear();
    Screen::SetSize(540, 960);
}

Node* UiFixture::AddRect(const std::string& name, Vec2 size, Vec2 position, Node* parent) {
    Node* node = (parent != nullptr ? parent : canvasNode)->CreateChild(name);
    auto* rt = node->AddComponent<RectTransform>();
    rt->SetFixed({0.5f, 0.5f}, size, position);
    return node;
}

void UiFixture::Frame(Vec2 pixel, bool held) {
    Input::Current().mousePosition = pixel;
    Input::Current().mouseHeld[0] = held;
    runtime.Step();
}

void UiFixture::Gesture(Vec2 from, Vec2 to, int steps) {
    Frame(from, true);
    // Counts from 1 because the press frame already covers the start: 4 steps hold at 1/4, 1/2,
    // 3/4 and 1.
    for (int i = 1; i <= steps; ++i) {
        Frame(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)), true);
    }
    Frame(to, false);
}

}  // namespace engine::test
