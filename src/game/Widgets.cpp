/*
 * Builds the game's UI nodes in code, each step resting on a simpler one: Rect makes sure a node
 * has a layout rectangle, Panel creates a child with one, and Fixed and Label place it. TextButton
 * joins them with an image and a button component. Inset and EdgeStrip lay out an existing node
 * against its parent, while BoldFont and SolidSprite supply the shared font and plain pictures.
 */
#include "game/Widgets.h"

#include <filesystem>

#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kelvane::widgets {

engine::RectTransform* Rect(engine::Node* node) {
    auto* rect = node->GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect : node->AddComponent<engine::RectTransform>();
}

engine::Node* Panel(engine::Node* parent, const std::string& name) {
    engine::Node* node = parent->CreateChild(name);
    Rect(node);
    return node;
}

engine::Node* Fixed(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                    engine::Vec2 position) {
    engine::Node* node = Panel(parent, name);
    Rect(node)->SetFixed(anchor, size, position);
    return node;
}

// The anchors span the whole parent, so sizeDelta is what to take off and the position shifts the
// centre. Insets of left 10, top 20, right 30, bottom 40 give a size change of (-40, -60) and a
// shift of (-10, 10), with y pointing up.
void Inset(engine::Node* node, float left, float top, float right, float bottom) {
    engine::RectTransform* rect = Rect(node);
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {-(left + right), -(top + bottom)};
    rect->anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// Anchors and pivot sit on the same edge, so the strip grows inwards from it. The sign flips for
// the top because y points up: height 100 and offset 20 cover 20 to 120 units below the top edge.
void EdgeStrip(engine::Node* node, bool top, float height, float offset) {
    engine::RectTransform* rect = Rect(node);
    const float y = top ? 1.0f : 0.0f;
    rect->anchorMin = {0.0f, y};
    rect->anchorMax = {1.0f, y};
    rect->pivot = {0.5f, y};
    rect->sizeDelta = {0.0f, height};
    rect->anchoredPosition = {0.0f, top ? -offset : offset};
}

engine::Image* AddImage(engine::Node* node, engine::Color color, float cornerRadius, bool takesPointer) {
    auto* image = node->AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    image->raycastTarget = takesPointer;
    return image;
}

engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text, float size,
                    engine::Color color, bool bold) {
    engine::Node* node = Panel(parent, name);
    Rect(node)->SetStretch();
    auto* label = node->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    // Lets a press on the text reach what lies behind it, such as the image of a TextButton.
    label->raycastTarget = false;
    if (bold) {
        label->font = BoldFont();
    }
    return label;
}

engine::Button* TextButton(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 size, engine::Vec2 position, const std::string& text,
                           engine::Color fill, engine::Color ink, float fontSize) {
    engine::Node* node = Fixed(parent, name, anchor, size, position);
    // Half the height as corner radius makes the ends half circles: a button 120 high gets a
    // radius of 60.
    AddImage(node, fill, size.y * 0.5f);
    Label(node, "Label", text, fontSize, ink, true);
    return node->AddComponent<engine::Button>();
}

std::shared_ptr<engine::Font> BoldFont() {
    // The search runs once, on the first call, and its result is kept even when it is null, so a
    // missing font is not looked for on disk again.
    static const std::shared_ptr<engine::Font> bold = [] {
        const std::filesystem::path regular = engine::Font::FindDefaultPath();
        std::shared_ptr<engine::Font> font;
        if (!regular.empty()) {
            const std::filesystem::path path = regular.parent_path() / "DejaVuSans-Bold.ttf";
            if (std::filesystem::exists(path)) {
                font = engine::Font::Load(path.string());
            }
        }
        return font;
    }();
    return bold;
}

// Makes a new texture on each call, so keep the sprite when it is needed more than once.
engine::SpritePtr SolidSprite(engine::Color color) {
    auto texture = std::make_shared<engine::Texture>(4, 4, engine::TextureFormat::RGBA8);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            texture->SetPixel(x, y, color);
        }
    }
    return engine::Sprite::Create(texture);
}

}  // namespace Kelvane::widgets
