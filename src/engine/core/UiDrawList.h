#pragma once
// The 2D draw commands of one frame's interface, in painter's order (first drawn first).
// The interface (engine/ui) fills the list during the frame; the renderer (engine/render)
// draws it above the 3D scene and the list is cleared when the next frame begins.
// Coordinates are window pixels with the origin at the bottom-left corner.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace engine {

struct UiDrawCommand {
    Vec2 min{0.0f};                // bottom-left corner, pixels
    Vec2 max{0.0f};                // top-right corner, pixels
    Color color = Color::White();  // multiplies the texture when there is one
    TexturePtr texture;            // optional; RGBA8 glyph atlases use alpha only as coverage
    Vec2 uvMin{0.0f};
    Vec2 uvMax{1.0f};
    float cornerRadius = 0.0f;  // pixels; rounds the rectangle's corners
    // Optional clip rectangle (scroll lists); inactive when clipMax <= clipMin.
    Vec2 clipMin{0.0f};
    Vec2 clipMax{0.0f};
};

class UiDrawList {
public:
    static UiDrawList& Current();
    void Add(const UiDrawCommand& command) { commands_.push_back(command); }
    const std::vector<UiDrawCommand>& Commands() const { return commands_; }
    void Clear() { commands_.clear(); }

private:
    std::vector<UiDrawCommand> commands_;
};

}  // namespace engine
