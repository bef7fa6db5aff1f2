/*
 * Turns cube geometry into camera angles and screen points that a simulated finger can use. The
 * Facings functions offer ever wider sets of orbit angles, from two views of a side to a sweep of
 * all directions. Once the camera stands at one of them, SeenAt casts a ray to tell whether the
 * cube is met first; TouchPoint adds the limits of screen and interface, and TouchableCubes
 * applies it to a whole colour group. Results hold only for the camera pose and colliders at the
 * time of the call.
 */
#include "CubeViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"

namespace Kelvane::autoplay {

namespace {

// As far as the painting controller's own ray reaches.
constexpr float kRayLength = 100.0f;
// Two cubes met within this many cube edges of each other are a tie.
constexpr float kTie = 1e-3f;
// Points closer than this to the screen's edge are left alone.
constexpr float kEdgeMargin = 8.0f;

int ClampPitch(double pitch) {
    // Stops short of straight up or down, where yaw no longer changes the direction of view; 110
    // becomes 89.
    return static_cast<int>(std::lround(std::clamp(pitch, -89.0, 89.0)));
}

}  // namespace

std::vector<Facing> FacingsTowards(engine::Vec3 face) {
    // The camera looks along -face: pitch up when the side faces down, yaw from x and z.
    const double pitch = glm::degrees(std::asin(std::clamp(static_cast<double>(face.y), -1.0, 1.0)));
    const double yaw = glm::degrees(std::atan2(-static_cast<double>(face.x), -static_cast<double>(face.z)));
    const int straightYaw = static_cast<int>(std::lround(yaw));
    // For the side (1, 0, 0) yaw is -90 and pitch 0, giving the views (-65, 20) and (-90, 0).
    // Steep sides tilt back instead: a top side's pitch of 90 becomes 70, as adding 20 would only
    // be clamped to 89.
    return {
        {straightYaw + 25, ClampPitch(pitch + (pitch > 45.0 ? -20.0 : 20.0))},
        {straightYaw, ClampPitch(pitch)},
    };
}

std::vector<Facing> FacingsAround(engine::Vec3 face) {
    // Takes the second entry, the straight view, so the order in which FacingsTowards returns its
    // views matters here.
    const Facing straight = FacingsTowards(face)[1];
    std::vector<Facing> out;
    for (int dy = -60; dy <= 60; dy += 15) {
        for (int dx = -75; dx <= 75; dx += 15) {
            // Nine pitches by eleven yaws make 99 views. Clamping can repeat a pitch: from 89,
            // every step upwards stays at 89. Yaw is not wrapped into 0..360.
            out.push_back({straight.yaw + dx, ClampPitch(straight.pitch + dy)});
        }
    }
    return out;
}

std::vector<Facing> FacingsAll() {
    std::vector<Facing> out;
    for (int pitch = -80; pitch <= 80; pitch += 10) {
        for (int yaw = 0; yaw < 360; yaw += 10) {
            // 17 pitches by 36 yaws, 612 views in all, so this is the costliest set to try.
            out.push_back({yaw, pitch});
        }
    }
    return out;
}

std::vector<engine::Vec3> SidePoints(const engine::Node& cube, engine::Vec3 face) {
    // The cube mesh spans -0.5..0.5 in the cube's own space.
    const engine::Vec3 u = std::abs(face.y) > 0.5f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0);
    // u was chosen perpendicular to the face; a parallel one would make this cross product zero
    // and collapse the points onto a line.
    const engine::Vec3 v = glm::cross(face, u);
    std::vector<engine::Vec3> out;
    for (const auto& [a, b] :
         {std::pair{0.0f, 0.0f}, {0.3f, 0.3f}, {-0.3f, 0.3f}, {0.3f, -0.3f}, {-0.3f, -0.3f}}) {
        // 0.45 lies just beneath the surface at 0.5, so a ray aimed at the point passes through
        // the cube's collider instead of grazing its face. Offsets of 0.3 keep clear of the edges.
        const engine::Vec3 local = face * 0.45f + u * a + v * b;
        out.push_back(engine::Vec3(cube.LocalToWorld() * engine::Vec4(local, 1.0f)));
    }
    return out;
}

std::optional<engine::Vec2> SeenAt(const engine::Camera& camera, engine::Node& cube) {
    return SeenAt(camera, cube, cube.Position());
}

std::optional<engine::Vec2> SeenAt(const engine::Camera& camera, engine::Node& cube,
                                   engine::Vec3 worldPoint) {
    const engine::Vec3 screen = camera.WorldToScreenPoint(worldPoint);
    const engine::Vec2 point{screen.x, screen.y};
    // Clearly first: where two cubes' faces lie in one plane (side by side, or overlapping off
    // the grid) either may be the one met, and which one can change as colliders come and go.
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(camera.ScreenPointToRay(engine::Vec3(point, 0.0f)), kRayLength);
    // The hits are read as sorted nearest first; this test and the tie test below both depend on
    // it.
    if (hits.empty() || hits.front().node() != &cube) {
        return std::nullopt;
    }
    // The length of the matrix's first column is the cube's edge in world units, so the tolerance
    // scales with the model: an edge of 2 gives 0.002.
    const float tie = kTie * glm::length(engine::Vec3(cube.LocalToWorld()[0]));
    // Written as a negated "greater than" so that a distance that is NaN also counts as a tie.
    if (hits.size() > 1 && !(hits[1].distance - hits[0].distance > tie)) {
        return std::nullopt;
    }
    return point;
}

engine::Vec2 CentreOf(const engine::Node& node) {
    const auto* rect = node.GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->PixelRect().Center() : engine::Vec2{-1.0f};
}

engine::Vec2 EmptyPoint() {
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    const engine::Camera* camera = engine::Camera::Main();
    // Scans a coarse grid row by row and takes the first free point. The interface test runs first
    // and spares a ray cast; without a camera it is the only test.
    for (float y = 0.3f; y < 0.9f; y += 0.05f) {
        for (float x = 0.1f; x < 0.95f; x += 0.1f) {
            const engine::Vec2 p{w * x, h * y};
            engine::RaycastHit hit;
            if (!engine::EventSystem::IsPointerOverUI(p) &&
                (camera == nullptr ||
                 !engine::Physics::Raycast(camera->ScreenPointToRay({p, 0.0f}), hit, 100.0f))) {
                return p;
            }
        }
    }
    // Fallback when no grid point was free; this one has not been tested.
    return {w * 0.5f, h * 0.8f};
}

bool Touchable(engine::Vec2 point) {
    return point.x >= kEdgeMargin && point.y >= kEdgeMargin &&
           point.x <= static_cast<float>(engine::Screen::Width()) - kEdgeMargin &&
           point.y <= static_cast<float>(engine::Screen::Height()) - kEdgeMargin &&
           !engine::EventSystem::IsPointerOverUI(point);
}

std::optional<engine::Vec2> TouchPoint(const engine::Camera& camera, engine::Node& cube) {
    const engine::Vec3 screen = camera.WorldToScreenPoint(cube.Position());
    // The cheap screen test comes before the ray cast, since SeenAt also accepts points beyond the
    // screen's edges.
    if (!Touchable({screen.x, screen.y})) {
        return std::nullopt;
    }
    return SeenAt(camera, cube);
}

std::vector<Target> TouchableCubes(const engine::Camera& camera, const ColorController& group,
                                   const std::vector<const engine::Node*>& skip) {
    std::vector<Target> found;
    for (const engine::Handle<engine::Node>& handle : group.listCubeRemains) {
        engine::Node* cube = handle.Get();
        // A handle may outlive its cube, so null entries are passed over along with those the
        // caller wants skipped.
        if (cube == nullptr || std::find(skip.begin(), skip.end(), cube) != skip.end()) {
            continue;
        }
        const auto* controller = cube->GetComponent<CubeController>();
        if (controller == nullptr || controller->hasColored) {
            continue;
        }
        if (auto point = TouchPoint(camera, *cube)) {
            found.push_back({handle, *point});
        }
    }
    // A nearest-neighbour path from the first one, as a finger would sweep over them.
    for (std::size_t i = 1; i < found.size(); ++i) {
        const engine::Vec2 from = found[i - 1].point;
        auto nearest =
            std::min_element(found.begin() + static_cast<std::ptrdiff_t>(i), found.end(),
                             [from](const Target& a, const Target& b) {
                                 return glm::distance(a.point, from) < glm::distance(b.point, from);
                             });
        // Entries before i are final; the nearest remaining one is swapped into place. Points at x
        // = 0, 90 and 10 come out as 0, 10, 90. The first cube keeps its place, so the path is
        // greedy, not the shortest.
        std::iter_swap(found.begin() + static_cast<std::ptrdiff_t>(i), nearest);
    }
    return found;
}

}  // namespace Kelvane::autoplay
