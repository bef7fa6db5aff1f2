#pragma once
// Materials are shared between renderers; per-object colour goes through a property block.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Texture.h"

namespace engine {

enum class Shading {
    Unlit,  // the colour as it is
    Lit,    // a fixed directional shade, so cube faces read as 3D
};

class Material {
public:
    std::string name;
    Color color = Color::White();  // the tint; multiplies the texture when there is one
    TexturePtr texture;            // optional
    Shading shading = Shading::Lit;
    bool transparent = false;

    static std::shared_ptr<Material> Create(std::string name, Color color = Color::White(),
                                            TexturePtr texture = nullptr);
};

using MaterialPtr = std::shared_ptr<Material>;

inline constexpr const char* kColorProperty = "_Color";

// Per-renderer overrides of material properties. "_Color" replaces the material's colour.
// Tens of thousands of renderers carry one, so "_Color" is held inline and only other
// properties cost an allocation.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& property, Color value);
    bool HasColor(const std::string& property) const;
    Color GetColor(const std::string& property) const;
    bool IsEmpty() const { return !hasColor_ && others_.empty(); }
    void Clear();

private:
    bool hasColor_ = false;
    Color color_;
    std::map<std::string, Color> others_;
};

}  // namespace engine
