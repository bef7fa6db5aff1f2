#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "modelgen/Shape.h"

namespace modelgen {

/// A smooth triangle mesh of the kind artists export, not made of voxels: its surfaces run at
/// every angle to the converter's sampling grid. Coordinates are OBJ's (right-handed, y up);
/// triangles wind counter-clockwise seen from outside; each triangle has a plain colour.
class SmoothMesh {
public:
    struct Color {
        std::string name;
        double r = 0, g = 0, b = 0;  ///< 0..1
    };

    std::vector<Vec3> positions;
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> triangleColor;  ///< index into colors, one per triangle
    std::vector<Color> colors;

    /// A sphere of radius 1 on the origin, in three bands of colour from pole to pole.
    static SmoothMesh Sphere(int segments, int rings);
    /// A 1.37 x 0.91 x 1.13 box turned 17 degrees about the vertical: four of its faces run
    /// across the grid at an angle. One colour per face.
    static SmoothMesh OffGridBox();
    /// An open mug standing on y = 0: a wall 0.12 thick around a hollow with a floor, and a
    /// thin ring of a handle (0.09 thick) on its +x side.
    static SmoothMesh Mug(int segments);
    /// The mesh by name: "sphere", "box" or "mug"; throws std::invalid_argument otherwise.
    static SmoothMesh Named(const std::string& name);

    /// Writes OBJ.obj and a .mtl beside it with one diffuse material per colour; throws
    /// std::runtime_error when a file cannot be written.
    void WriteObj(const std::filesystem::path& objPath) const;
};

}  // namespace modelgen
