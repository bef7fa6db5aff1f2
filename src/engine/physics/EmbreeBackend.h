#pragma once
// The PhysicsWorld backend on Embree: the boxes are one user geometry, each mesh an instance
// of a hierarchy kept while the same mesh is added again.
#include <memory>

namespace engine {

class PhysicsBackend;

std::unique_ptr<PhysicsBackend> MakeEmbreeBackend();

}  // namespace engine
