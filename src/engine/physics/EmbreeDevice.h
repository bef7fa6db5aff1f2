#pragma once
// The process-wide Embree device every PhysicsWorld builds on.
#include <embree3/rtcore.h>

#include "engine/core/Mesh.h"

namespace engine {

// Created on first use (thread-safe) and kept for the life of the process: worlds may be
// destroyed during static destruction, after any device owner would have gone.
RTCDevice SharedEmbreeDevice();

// A triangle geometry on that device with a copy of the mesh's positions and triangles, not
// yet committed. A triangle with an index out of range becomes a degenerate one, which
// nothing hits; the numbering of the others stays as in the mesh.
RTCGeometry NewTriangleGeometry(const Mesh& mesh);

}  // namespace engine
