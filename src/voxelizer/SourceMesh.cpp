#include "voxelizer/SourceMesh.h"

namespace Kelvane {

engine::Color SourceMesh::ColorAt(std::uint32_t triangle, engine::Vec2 uv, engine::Vec2 barycentric) const {
    const SurfaceMaterial* material =
        triangle < triangleMaterial.size() && triangleMaterial[triangle] < materials.size()
            ? &materials[triangleMaterial[triangle]]
            : nullptr;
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
