#pragma once
// Materials are shared between renderers; per-object colour goes through a property block.
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
// Tens of thousands of renderers carry one, so "_Color" is held inline and the other
// properties sit behind a pointer that stays null until one is set: the block is 32 bytes
// and copying a plain one allocates nothing.
class MaterialPropertyBlock {
public:
    MaterialPropertyBlock() = default;
    MaterialPropertyBlock(const MaterialPropertyBlock& other);
    MaterialPropertyBlock& operator=(const MaterialPropertyBlock& other);
    MaterialPropertyBlock(MaterialPropertyBlock&&) noexcept = default;
    MaterialPropertyBlock& operator=(MaterialPropertyBlock&&) noexcept = default;
    ~MaterialPropertyBlock() = default;

    void SetColor(std::string_view property, Color value);
    bool HasColor(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    bool IsEmpty() const { return !hasColor_ && (!others_ || others_->empty()); }
    void Clear();

private:
    using Others = std::map<std::string, Color, std::less<>>;

    bool hasColor_ = false;
    Color color_;
    std::unique_ptr<Others> others_;
};

}  // namespace engine
