#pragma once
// Which cubes of a model a ray from outside can meet first. The game paints the cube its
// touch ray meets first (box colliders, the camera free to look from any side), so a cube no
// such ray meets can never be painted and its model never finished. Meshes sampled into
// off-grid cubes that overlap leave such cubes behind or inside others.
//
// Views: for each of 26 directions (the six axes, then the diagonals between two and between
// three of them), parallel rays half a cube apart are cast through all cubes at once: a depth
// buffer keeps, per ray, the cube it enters first and the distance to the next one. The
// diagonal views draw only the cubes no view has met yet; every other cube then only closes the
// rays on which it lies in front of such a cube, or too close behind it. A cube counts as
// reached only when some ray meets it squarely (not along an edge) and clearly before any other cube, so the
// game's own ray/box test, with its float rounding, meets it first along that ray. Cubes seen only through
// slivers between these views and rays are taken as unreachable: they show no more than that sliver. So every
// cube kept is reachable; a few that show a sliver are dropped.
//
// On a voxel grid, rays down the empty columns that run out of the model (GridColumnRays) also
// reach the walls of alleys and shafts too deep and narrow for the views.
//
// Dropping unreachable cubes changes what no ray meets first, so the rest stay reachable.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Kelvane {

struct ReachabilityResult {
    // Per cube: the smallest view and ray (in view order, then row and column) that meets it
    // first; kUnreached when none does. Keys past the views index `searched`.
    std::vector<std::uint64_t> firstRay;
    // Rays down the empty columns of a voxel grid (see GridColumnRays), then those Search()
    // found, for cubes the views did not meet.
    std::vector<engine::Ray> searched;
    // Per view: where its ray grid starts (across the view and along it), so a key becomes its
    // ray again without another pass over the cubes.
    std::vector<engine::Vec3> gridStarts;
    std::size_t unreachable = 0;
    // False when the cubes span more than kMaxCubesAcross or lie farther than
    // kMaxCubesFromOrigin: nothing was tested, none reached.
    bool tested = true;

    static constexpr std::uint64_t kUnreached = ~std::uint64_t{0};
    bool Reachable(std::size_t cube) const { return firstRay[cube] != kUnreached; }
};

class CubeReachability {
public:
    // Rays per cube edge on each view's grid.
    static constexpr int kRaysPerCubeEdge = 2;
    // The widest model tested (the converter makes at most 1,024 across); a view's depth
    // buffer grows with the square of it.
    static constexpr float kMaxCubesAcross = 2048.0f;
    // The farthest from the origin, in cube edges, that cubes are tested: floats hold a ray's
    // place to a fraction of the ray grid up to there.
    static constexpr float kMaxCubesFromOrigin = 1e6f;

    // Unit directions the view rays travel along.
    static const std::vector<engine::Vec3>& Views();

    // `centres` of cubes of edge `cubeSize`, axis-aligned. `threads` 0: one per hardware thread.
    static ReachabilityResult Find(const std::vector<engine::Vec3>& centres, float cubeSize, int threads = 0);

    // For each cube Find() left unreached, up to `limit` of them, a search of 400 directions
    // aimed at nine points across it, through the game's own collision world (box colliders):
    // slower per cube, but it finds cubes seen only from steep views, down shafts and into
    // creases of voxel models. Returns the number still unreached. `threads` as for Find();
    // the result does not depend on it.
    static std::size_t Search(ReachabilityResult& result, const std::vector<engine::Vec3>& centres,
                              float cubeSize, std::size_t limit, int threads = 0);

    // The ray (from outside every cube) that Find() or Search() found meeting `cube` first; none for an
    // unreachable cube.
    static std::optional<engine::Ray> FirstRay(const ReachabilityResult& result, float cubeSize,
                                               std::size_t cube);
};

}  // namespace Kelvane
