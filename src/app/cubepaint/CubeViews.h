#pragma once
// Where the autoplay can touch a cube: the screen point at which a ray from the main camera
// meets that cube first, and the orbit angles that look at a cube's visible side.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine {
class Camera;
}

namespace Kelvane {

class ColorController;
class CubeController;

namespace autoplay {

struct Facing {
    int yaw = 0;    // degrees about the vertical axis
    int pitch = 0;  // degrees, positive looks down
};

// Views that look at a cube whose side `face` (a unit axis) is seen from outside: slightly
// turned first, which shows more of the model, then straight along the side.
std::vector<Facing> FacingsTowards(engine::Vec3 face);

// Views all around the side `face`, for cubes in a hollow that the views above miss.
std::vector<Facing> FacingsAround(engine::Vec3 face);

// Views from every direction, for a cube seen only through a gap.
std::vector<Facing> FacingsAll();

// Points on the side `face` of `cube`, in world space: its centre first, then towards its
// corners.
std::vector<engine::Vec3> SidePoints(const engine::Node& cube, engine::Vec3 face);

// The pixel point of `worldPoint` (by default the cube's centre), on the screen or beyond its
// edges, when the camera's ray through it meets `cube` before anything else.
std::optional<engine::Vec2> SeenAt(const engine::Camera& camera, engine::Node& cube);
std::optional<engine::Vec2> SeenAt(const engine::Camera& camera, engine::Node& cube, engine::Vec3 worldPoint);

// The pixel centre of an interface node; (-1, -1) for a node without a layout rectangle.
engine::Vec2 CentreOf(const engine::Node& node);

// A point of the view where a press moves the camera: no interface over it, no collider
// under it.
engine::Vec2 EmptyPoint();

// Whether a finger can go down at `point`: on screen, clear of the edges and of the interface.
bool Touchable(engine::Vec2 point);

// The pixel point of `cube` when the camera's ray through it meets the cube before anything
// else, the point is on screen and no interface element covers it.
std::optional<engine::Vec2> TouchPoint(const engine::Camera& camera, engine::Node& cube);

struct Target {
    engine::Handle<engine::Node> cube;
    engine::Vec2 point{0.0f};
};

// The unpainted cubes of `group` that can be touched in the current view, ordered as one
// drag: each next cube is the nearest on screen to the one before.
std::vector<Target> TouchableCubes(const engine::Camera& camera, const ColorController& group,
                                   const std::vector<const engine::Node*>& skip);

}  // namespace autoplay
}  // namespace Kelvane
