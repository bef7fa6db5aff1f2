/*
 * Picks the cube edge for sampling a mesh from the largest side of its bounds. A positive cube
 * count divides that side; otherwise the given voxel size is returned unchanged once the count it
 * implies fits the limit. Refusals return empty and fill the error text.
 */
#include "voxelizer/CubeSizing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"

namespace Kelvane {

float CubeSizing::RoundUp(float value) {
    if (!(value > 0.0f) || !std::isfinite(value)) {
        return value;
    }
    // One tenth of the value's leading power of ten, so two digits remain: 0.0123 gives a step of
    // 0.001, and 12.3 steps round up to 0.013.
    const double step = std::pow(10.0, std::floor(std::log10(static_cast<double>(value))) - 1);
    // The rounding error of the division must not push an exact value up a step.
    return static_cast<float>(std::ceil(static_cast<double>(value) / step * (1 - 1e-9)) * step);
}

std::optional<float> CubeSizing::CubeEdge(const SourceMesh& mesh, int cubesAcross, float voxelSize,
                                          int maxAcross, std::string& error) {
    const engine::Vec3 size = mesh.mesh.ComputeBounds().Size();
    const float largest = std::max({size.x, size.y, size.z});
    // Written as a negation so that a NaN size is refused too.
    if (!(largest > 0.0f)) {
        error = "the mesh has no extent to normalise";
        return std::nullopt;
    }
    if (cubesAcross > 0) {
        if (cubesAcross > maxAcross) {
            error = engine::Format("--size {0} is more than the {1} cubes across allowed", cubesAcross,
                                   maxAcross);
            return std::nullopt;
        }
        return largest / static_cast<float>(cubesAcross);
    }
    const float across = largest / voxelSize;
    if (across > static_cast<float>(maxAcross)) {
        // Rounding the suggested edge up, not to nearest, keeps its count within the limit.
        error = engine::Format(
            "--voxel-size {0} gives {1} cubes across this mesh ({2} units); at most {3} are allowed: use "
            "--size {3} "
            "or less, or --voxel-size {4} or more",
            voxelSize, static_cast<long long>(std::ceil(across)), largest, maxAcross,
            RoundUp(largest / static_cast<float>(maxAcross)));
        return std::nullopt;
    }
    return voxelSize;
}

}  // namespace Kelvane
