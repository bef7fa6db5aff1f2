/*
 * Merges meshes in two passes: the first adds up the sizes and finds which attributes occur in any
 * part, the second appends the parts one by one. Both flags must be settled before the first
 * append, because every appended part then adds a normal or uv for each of its vertices, which
 * keeps those arrays as long as the positions.
 */
#include "engine/render/CombineMeshes.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

namespace {

void AppendPart(const Mesh& source, const Mat4& transform, bool withNormals, bool withUvs, Mesh& out) {
    // Read before this part's positions are added: with 4 vertices already in the output, the
    // part's index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a scale
    // of (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0) before normalising.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    for (const Vec3& p : source.positions) {
        out.positions.push_back(Vec3(transform * Vec4(p, 1.0f)));
    }
    if (withNormals) {
        if (source.normals.size() == source.positions.size()) {
            for (const Vec3& n : source.normals) {
                const Vec3 turned = normalMatrix * n;
                const float length = glm::length(turned);
                out.normals.push_back(length > 0.0f ? turned / length : Vec3(0.0f));
            }
        } else {
            // Relies on the positions having been appended above, so their count is already the
            // new total.
            out.normals.resize(out.positions.size(), Vec3(0.0f));
        }
    }
    if (withUvs) {
        if (source.uvs.size() == source.positions.size()) {
            out.uvs.insert(out.uvs.end(), source.uvs.begin(), source.uvs.end());
        } else {
            out.uvs.resize(out.positions.size(), Vec2(0.0f));
        }
    }
    // A negative determinant reverses the winding of the triangles; swapping the last two indices
    // turns it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // One or two indices left over at the end form no triangle and are dropped.
    for (std::size_t i = 0; i + 2 < source.indices.size(); i += 3) {
        const std::uint32_t a = base + source.indices[i];
        const std::uint32_t b = base + source.indices[i + 1];
        const std::uint32_t c = base + source.indices[i + 2];
        out.indices.insert(out.indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
    }
}

}  // namespace

std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts) {
    auto out = std::make_shared<Mesh>();
    std::size_t vertices = 0;
    std::size_t indices = 0;
    bool withNormals = false;
    bool withUvs = false;
    for (const CombineInstance& part : parts) {
        if (part.mesh) {
            vertices += part.mesh->positions.size();
            indices += part.mesh->indices.size();
            withNormals = withNormals || !part.mesh->normals.empty();
            withUvs = withUvs || !part.mesh->uvs.empty();
        }
    }
    out->positions.reserve(vertices);
    out->indices.reserve(indices);
    if (withNormals) {
        out->normals.reserve(vertices);
    }
    if (withUvs) {
        out->uvs.reserve(vertices);
    }
    for (const CombineInstance& part : parts) {
        if (part.mesh) {
            AppendPart(*part.mesh, part.transform, withNormals, withUvs, *out);
        }
    }
    out->MarkChanged();
    return out;
}

}  // namespace engine
