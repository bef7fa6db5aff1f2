/*
 * Tells what colour a surface point has and whether it is a surface at all. Both questions start
 * from the same raw colour, taken from the texture, the vertex colours or the diffuse colour in
 * that order, and differ in how they use its alpha: one compares it with a cutoff, the other sets
 * it to 1 for masked materials. Discards must read the raw colour, as ColorAt has already lost a
 * masked point's alpha.
 */
#include "voxelizer/SourceMesh.h"

#include <algorithm>

namespace Kelvane {

const SurfaceMaterial* SourceMesh::MaterialOf(std::uint32_t triangle) const {
    // The size check on the left must come first, as it guards the read on the right. A triangle
    // without a valid material gets null, which the callers treat as opaque and white.
    return triangle < triangleMaterial.size() && triangleMaterial[triangle] < materials.size()
               ? &materials[triangleMaterial[triangle]]
               : nullptr;
}

bool SourceMesh::HasCutouts() const {
    return std::any_of(materials.begin(), materials.end(),
                       [](const SurfaceMaterial& m) { return m.alphaMode != AlphaMode::Opaque; });
}

engine::Color SourceMesh::ColorAt(std::uint32_t triangle, engine::Vec2 uv, engine::Vec2 barycentric) const {
    engine::Color c = RawColorAt(triangle, uv, barycentric);
    const SurfaceMaterial* material = MaterialOf(triangle);
    if (material != nullptr && material->alphaMode == AlphaMode::Mask) {
        c.a = 1.0f;
    }
    return c;
}

bool SourceMesh::Discards(std::uint32_t triangle, engine::Vec2 uv, engine::Vec2 barycentric) const {
    const SurfaceMaterial* material = MaterialOf(triangle);
    if (material == nullptr || material->alphaMode == AlphaMode::Opaque) {
        return false;
    }
    engine::Color c = RawColorAt(triangle, uv, barycentric);
    if (material->baseColorTexture) {
        c.a *= material->diffuse.a;  // glTF's base colour factor scales the texture
    }
    // Blend: a point that would round to no colour at all in the model is no surface.
    const float cutoff = material->alphaMode == AlphaMode::Mask ? material->alphaCutoff : 0.5f / 255.0f;
    // Strictly below: with a cutoff of 0.5, alpha 0.5 stays. For Blend the limit is about 0.00196,
    // so alpha 0.001 is discarded and 0.002 stays.
    return c.a < cutoff;
}

engine::Color SourceMesh::RawColorAt(std::uint32_t triangle, engine::Vec2 uv,
                                     engine::Vec2 barycentric) const {
    const SurfaceMaterial* material = MaterialOf(triangle);
    if (material != nullptr && material->baseColorTexture && !mesh.uvs.empty()) {
        return material->baseColorTexture->Sample(uv.x, uv.y);
    }
    if (material != nullptr && material->vertexColors && !vertexColors.empty()) {
        const std::uint32_t* tri = &mesh.indices[std::size_t{triangle} * 3];
        const float w0 = 1.0f - barycentric.x - barycentric.y;
        const engine::Color& c0 = vertexColors[tri[0]];
        const engine::Color& c1 = vertexColors[tri[1]];
        const engine::Color& c2 = vertexColors[tri[2]];
        return {c0.r * w0 + c1.r * barycentric.x + c2.r * barycentric.y,
                c0.g * w0 + c1.g * barycentric.x + c2.g * barycentric.y,
                c0.b * w0 + c1.b * barycentric.x + c2.b * barycentric.y,
                c0.a * w0 + c1.a * barycentric.x + c2.a * barycentric.y};
    }
    return material != nullptr ? material->diffuse : engine::Color::White();
}

}  // namespace Kelvane
