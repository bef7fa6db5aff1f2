#include "voxelizer/SourceMesh.h"

namespace Kelvane {

namespace {

template <class T>
T Interpolate(const std::vector<T>& values, const std::uint32_t* tri, engine::Vec2 b) {
    const float w0 = 1.0f - b.x - b.y;
    return values[tri[0]] * w0 + values[tri[1]] * b.x + values[tri[2]] * b.y;
}

}  // namespace

engine::Vec2 SourceMesh::TexCoordAt(std::uint32_t triangle, engine::Vec2 barycentric) const {
    if (mesh.uvs.empty()) {
        return engine::Vec2{0.0f};
    }
    return Interpolate(mesh.uvs, &mesh.indices[std::size_t{triangle} * 3], barycentric);
}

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
