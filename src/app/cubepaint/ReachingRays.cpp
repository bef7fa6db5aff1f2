/*
 * Answers, for one cube of a model, which ray from outside reaches it. The first request for a
 * root gathers its cubes and runs the reachability search over all of them; later requests for the
 * same root only look up the stored result.
 */
#include "ReachingRays.h"

#include <algorithm>

#include "painting/ColorController.h"
#include "painting/CubeController.h"

namespace Kelvane::autoplay {

namespace {

// As many as the checker searches one by one.
constexpr std::size_t kMaxSearched = 5000;

}  // namespace

void ReachingRays::Find(const engine::Node& root) {
    root_ = &root;
    cubes_.clear();
    centres_.clear();
    for (std::size_t g = 0; g < root.ChildCount(); ++g) {
        const engine::Node* group = root.GetChild(g);
        if (group->GetComponent<ColorController>() == nullptr) {
            continue;
        }
        for (std::size_t c = 0; c < group->ChildCount(); ++c) {
            const engine::Node* cube = group->GetChild(c);
            if (cube->GetComponent<CubeController>() != nullptr) {
                // cubes_ and centres_ grow together, since a cube's index here is its index in the
                // result.
                cubes_.push_back(cube);
                centres_.push_back(cube->Position());
                cubeSize_ = glm::length(engine::Vec3(cube->LocalToWorld()[0]));
            }
        }
    }
    result_ = CubeReachability::Find(centres_, cubeSize_);
    CubeReachability::Search(result_, centres_, cubeSize_, kMaxSearched);
}

std::optional<engine::Ray> ReachingRays::For(const engine::Node& root, const engine::Node& cube) {
    // The root's address is the cache key, so cube positions stay as first gathered.
    if (root_ != &root) {
        Find(root);
    }
    const auto at = std::find(cubes_.begin(), cubes_.end(), &cube);
    if (at == cubes_.end()) {
        return std::nullopt;
    }
    return CubeReachability::FirstRay(result_, cubeSize_, static_cast<std::size_t>(at - cubes_.begin()));
}

}  // namespace Kelvane::autoplay
