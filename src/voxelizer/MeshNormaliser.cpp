#include "voxelizer/MeshNormaliser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Format.h"

namespace Kelvane {

namespace {

using engine::Vec3;

float ScaleFactor(const engine::Bounds& b) {
    auto inverse = [](float numerator, float extent) {
        return extent > 0.0f ? numerator / extent : std::numeric_limits<float>::infinity();
    };
    return std::min({inverse(0.5f, std::max(std::abs(b.max.x), std::abs(b.min.x))),
                     inverse(1.0f, std::abs(b.max.y)),
                     inverse(0.5f, std::max(std::abs(b.max.z), std::abs(b.min.z)))});
}

}  // namespace

std::optional<NormalisedMesh> MeshNormaliser::Normalise(const SourceMesh& source, float modelVoxelSize,
                                                        std::string& error) {
    if (!(modelVoxelSize > 0.0f)) {
        error = "modelVoxelSize must be positive";
        return std::nullopt;
    }
    // Meshes come placed wherever their author left them; the scale below assumes one standing
    // on the origin, so it is stood there first, as voxel files are.
    const engine::Bounds original = source.mesh.ComputeBounds();
    const Vec3 toOrigin{-original.Center().x, -original.min.y, -original.Center().z};
    const float e = ScaleFactor({original.min + toOrigin, original.max + toOrigin});
    if (!std::isfinite(e) || e <= 0.0f) {
        error = "the mesh has no extent to normalise";
        return std::nullopt;
    }
    auto scaled = std::make_shared<engine::Mesh>();
    scaled->positions.reserve(source.mesh.positions.size());
    for (const Vec3& p : source.mesh.positions) {
        scaled->positions.push_back((p + toOrigin) * e);
    }
    scaled->uvs = source.mesh.uvs;
    scaled->indices = source.mesh.indices;

    NormalisedMesh out;
    SampledModel& model = out.frame;
    model.cubeSize = e * modelVoxelSize;
    const engine::Bounds bounds = scaled->ComputeBounds();
    model.min = bounds.min;
    model.max = bounds.max;
    model.sizeX = bounds.Size().x;
    model.sizeZ = bounds.Size().z;
    const float across = std::max({bounds.Size().x, bounds.Size().y, bounds.Size().z}) / model.cubeSize;
    // Half a cube of slack: scaling rounds, and an edge chosen to give exactly the limit fits.
    if (across > kMaxCellsAcross + 0.5f) {
        error = engine::Format("modelVoxelSize {0} gives {1} cubes across; at most {2} are allowed",
                               modelVoxelSize, static_cast<int>(across), static_cast<int>(kMaxCellsAcross));
        return std::nullopt;
    }
    out.mesh = std::move(scaled);
    return out;
}

}  // namespace Kelvane
