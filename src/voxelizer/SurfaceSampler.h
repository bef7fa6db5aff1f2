#pragma once
// Samples a source mesh into cubes: normalises it like a voxel file (its bounds centred on the
// origin in x and z, its base at height 0, then scaled to fit 0.5 from the origin in x and z
// and 1 in height), then casts rays on a regular grid from six sides in a fixed order (front +z,
// right -x, left +x, top -y, bottom +y, back -z). Every front-facing surface a grid ray
// crosses is a candidate cube half a cube inside it; inner surfaces (the inside test) and
// cubes an earlier sweep already made (the duplicate test, which then records one more
// visible face) make no cube. The result is the same for any thread count: rays are cast in
// parallel, cubes are created afterwards in the sweep's order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "voxelizer/SampledModel.h"
#include "voxelizer/SourceMesh.h"

namespace Kelvane {

struct SamplerSettings {
    float modelVoxelSize = 0.1f;  // cube edge in the source's own units
    bool isNormalMesh = false;    // not voxel-shaped: skip the inside test
    int threads = 0;              // 0: one per hardware thread
    // Only for measuring: find duplicates by scanning every earlier cube instead of hashing.
    bool linearDuplicateScan = false;
    // Called after each sweep with the number of sweeps done (1..6).
    std::function<void(int)> progress;
};

struct SamplerStats {
    std::uint64_t rays = 0;
    std::uint64_t gridRays = 0;
};

class SurfaceSampler {
public:
    // Empty (and a reason) when the mesh has no extent to normalise.
    static std::optional<SampledModel> Sample(const SourceMesh& source, const SamplerSettings& settings,
                                              std::string& error, SamplerStats* stats = nullptr);
    // About how many cubes Sample() will make, from the surface each sweep meets: every
    // triangle's area seen along each axis, over the area of one cube face. Exact hits of
    // earlier cubes (voxel-shaped meshes) and inner surfaces make it an upper estimate.
    static std::size_t ExpectedCubes(const SourceMesh& source, const SamplerSettings& settings);
};

}  // namespace Kelvane
