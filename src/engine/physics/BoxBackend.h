#pragma once
// The PhysicsWorld backend without Embree: a bounding volume hierarchy over the world bounds
// of every entry (boxes, and meshes by their placed bounds), split at the median of the
// longest axis down to a few entries per leaf. Boxes are hit exactly as oriented boxes;
// a mesh inside its bounds is tested triangle by triangle in its own space.
#include <memory>

namespace engine {

class PhysicsBackend;

std::unique_ptr<PhysicsBackend> MakeBoxBackend();

}  // namespace engine
