#pragma once
// Nearest front-face hits against one static triangle mesh. Cast() is const and safe to call
// from many threads at once. Front means the side cross(p1 - p0, p2 - p0) points to; rays
// pass through triangles seen from behind, as the converter's inside test relies on.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace Kelvane {

struct SurfaceHit {
    engine::Vec3 point{0.0f};
    float distance = 0.0f;
    std::uint32_t triangle = 0;
    engine::Vec2 barycentric{0.0f};  // weights of the triangle's vertices 1 and 2
};

class SurfaceRaycaster {
public:
    // Keeps a reference to `mesh`, which must outlive the raycaster.
    explicit SurfaceRaycaster(const engine::Mesh& mesh);
    ~SurfaceRaycaster();
    SurfaceRaycaster(const SurfaceRaycaster&) = delete;
    SurfaceRaycaster& operator=(const SurfaceRaycaster&) = delete;

    // `direction` must be unit length; maxDistance may be infinity.
    std::optional<SurfaceHit> Cast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kelvane
