#pragma once
// For the cubes of the open model, a ray from outside that meets each first, as the converter
// and the checker find them (CubeReachability): the autoplay turns the camera along it for a
// cube its own views miss, one seen only through a sliver or down a hollow.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "voxelizer/CubeReachability.h"

namespace Kelvane::autoplay {

class ReachingRays {
public:
    // The ray for `cube` of the model under `root`; found again when the model changes.
    std::optional<engine::Ray> For(const engine::Node& root, const engine::Node& cube);

private:
    void Find(const engine::Node& root);

    const engine::Node* root_ = nullptr;
    std::vector<const engine::Node*> cubes_;
    std::vector<engine::Vec3> centres_;
    float cubeSize_ = 0;
    ReachabilityResult result_;
};

}  // namespace Kelvane::autoplay
