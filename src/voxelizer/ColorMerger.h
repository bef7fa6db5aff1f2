#pragma once
// Fits a model's colours into the number of colours it may have. A model whose colours
// outnumber its number materials could not be played (two groups would share one colour
// number), so the closest colours are merged, two at a time, by distance in CIELAB (alpha
// counted as a fourth axis), until they fit. A merged colour is the cube-weighted mean of its
// members; colours that were not merged keep their exact value.
#include <cstddef>
#include <vector>

#include "voxelizer/SampledModel.h"

namespace Kelvane {

struct ColorMergeResult {
    std::vector<Rgba8> mapped;     // the colour each input colour becomes
    std::size_t colorsAfter = 0;   // distinct results
    float largestDistance = 0.0f;  // CIELAB distance of the widest merge made
};

class ColorMerger {
public:
    // `colors` are distinct, `counts` the number of cubes of each; limit >= 1.
    static ColorMergeResult Merge(const std::vector<Rgba8>& colors, const std::vector<std::size_t>& counts,
                                  std::size_t limit);
};

}  // namespace Kelvane
