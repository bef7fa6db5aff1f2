#pragma once
// A source mesh ready for sampling: one triangle mesh in world space plus what colours each
// triangle. Real files have many materials, some textured, some with vertex colours, some
// with a plain diffuse colour; each triangle keeps the material it was drawn with.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mesh.h"
#include "engine/core/Texture.h"

namespace Kelvane {

// How a material's alpha shows (glTF's alphaMode): Opaque ignores it; Mask keeps what
// reaches the cutoff, fully opaque, and discards the rest; Blend shows it, so only a fully
// transparent point is no surface.
enum class AlphaMode { Opaque, Mask, Blend };

struct SurfaceMaterial {
    std::string name;
    std::shared_ptr<const engine::Texture> baseColorTexture;  // null when none could be loaded
    engine::Color diffuse = engine::Color::White();
    bool vertexColors = false;  // the triangles drawn with it carry vertex colours
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
};

class SourceMesh {
public:
    engine::Mesh mesh;
    std::vector<engine::Color> vertexColors;      // empty or one per position
    std::vector<std::uint32_t> triangleMaterial;  // one per triangle, index into materials
    std::vector<SurfaceMaterial> materials;

    // Colour of a surface point: the triangle's texture at `uv`, else the interpolated vertex
    // colour (barycentric weights of vertices 1 and 2), else the material's diffuse colour.
    // A masked material's kept points are opaque.
    engine::Color ColorAt(std::uint32_t triangle, engine::Vec2 uv, engine::Vec2 barycentric) const;
    // Whether the point's alpha makes it no surface at all (cut-out leaves, holes): a ray
    // goes on through it.
    bool Discards(std::uint32_t triangle, engine::Vec2 uv, engine::Vec2 barycentric) const;
    // Whether any material can discard points; when none can, no point needs the test.
    bool HasCutouts() const;

private:
    const SurfaceMaterial* MaterialOf(std::uint32_t triangle) const;
    engine::Color RawColorAt(std::uint32_t triangle, engine::Vec2 uv, engine::Vec2 barycentric) const;
};

}  // namespace Kelvane
