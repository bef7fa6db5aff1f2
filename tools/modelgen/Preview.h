#pragma once

#include <vector>

#include "modelgen/Image.h"
#include "modelgen/VoxelGrid.h"

namespace modelgen {

/// A quick look at a grid: an orthographic software rendering of its visible
/// faces with flat directional shading. For checking descriptions by eye; the
/// game's own renderer shows the converted model.
class Preview {
public:
    struct View {
        double yawDegrees = 35;  ///< 0 looks at the front (from -z), positive turns to the model's right side
        double pitchDegrees = 30;  ///< elevation of the eye above the horizon
    };

    /// `pixelsPerVoxel` sets the scale; the picture fits the grid's bounds with a margin.
    static Image Render(const VoxelGrid& grid, const View& view, int pixelsPerVoxel);
    /// Several views side by side.
    static Image RenderViews(const VoxelGrid& grid, const std::vector<View>& views, int pixelsPerVoxel);
};

}  // namespace modelgen
