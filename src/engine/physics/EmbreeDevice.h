#pragma once
// The process-wide Embree device every PhysicsWorld builds on.
#include <embree3/rtcore.h>

namespace engine {

// Created on first use (thread-safe) and kept for the life of the process: worlds may be
// destroyed during static destruction, after any device owner would have gone.
RTCDevice SharedEmbreeDevice();

}  // namespace engine
