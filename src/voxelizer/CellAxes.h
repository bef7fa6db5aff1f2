#pragma once
// The cubic cells over a known box that the point grids share: how many lie along each axis
// and which one a coordinate falls in. Coordinates beyond the box fall in its border cells,
// so a query reaching beyond it looks where such points are kept.
#include <array>

#include "engine/core/Math.h"

namespace Kelvane {

struct CellAxes {
    CellAxes(engine::Vec3 lo, engine::Vec3 hi, float cellSize);

    // Never negative, and below cells[axis].
    int CellOf(engine::Vec3 p, int axis) const {
        const float t = (p[axis] - lo[axis]) * perCell;
        if (!(t >= 0.0f)) {
            return 0;  // below the box, or not a number
        }
        const int last = cells[static_cast<std::size_t>(axis)] - 1;
        return t >= static_cast<float>(last) ? last : static_cast<int>(t);
    }

    engine::Vec3 lo;
    float perCell;  // cells per unit of length
    std::array<int, 3> cells;
};

}  // namespace Kelvane
