#pragma once
// The small pieces every screen of the game is built from in code: nodes with a layout
// rectangle, rounded images, labels, and the colours the screens share, so that the
// catalogue, the painting screen and the panels look like one game.
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {
class Button;
class Font;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Kelvane {

namespace widgets {

inline constexpr engine::Color kInk{0.16f, 0.17f, 0.20f, 1.0f};    // text and glyphs
inline constexpr engine::Color kAccent{1.0f, 0.74f, 0.24f, 1.0f};  // the chosen, the main action
inline constexpr engine::Color kIdle{0.90f, 0.89f, 0.87f, 1.0f};   // secondary buttons
inline constexpr engine::Color kCard{1.0f, 1.0f, 1.0f, 1.0f};      // cards and panels

// The node's layout rectangle, added when it has none.
engine::RectTransform* Rect(engine::Node* node);
// A child with a layout rectangle.
engine::Node* Panel(engine::Node* parent, const std::string& name);
// A child of a fixed size at `position` from `anchor` of the parent.
engine::Node* Fixed(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                    engine::Vec2 position);
// Fills the parent, inset by the given units on each side.
void Inset(engine::Node* node, float left, float top, float right, float bottom);
// A strip along the top (or bottom) edge of the parent, `height` units tall, `offset` in.
void EdgeStrip(engine::Node* node, bool top, float height, float offset);
engine::Image* AddImage(engine::Node* node, engine::Color color, float cornerRadius,
                        bool takesPointer = true);
// A label filling its parent; it never takes the pointer.
engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text, float size,
                    engine::Color color, bool bold = false);
// A fixed-size button with fully rounded ends and a centred bold label.
engine::Button* TextButton(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 size, engine::Vec2 position, const std::string& text,
                           engine::Color fill, engine::Color ink, float fontSize = 52.0f);
// The bold face beside the default one, or null (the default face) when not installed.
std::shared_ptr<engine::Font> BoldFont();
// A sprite of one colour; the image drawing it rounds its corners.
engine::SpritePtr SolidSprite(engine::Color color);
}  // namespace widgets

}  // namespace Kelvane
