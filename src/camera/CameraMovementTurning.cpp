// Turning the camera to a cube (the magnifier, the tutorial's paint step): CameraMovement's
// MoveCamera and the searches it runs. Everything happens within one call; nothing is animated.
//
// Scene objects: the centring plane (the camera node's first child, "Plane", with a collider
// across the line of sight) and `facings` (colliders tagged "Face" around the model). Both are
// active only while MoveCamera casts, and inactive whenever it returns.
//
// MoveCamera(face, cube):
//   1. axis views: up, down, left, right, forward, back from the cube's centre; the first
//      free one is shown straight on, centred, at the near size
//   2. otherwise the tilted search from the neighbouring cell on the visible side: `face`
//      turned in angleRotate steps about z, then y, then x (only about axes across `face`),
//      positive angles before negative ones; a line that meets nothing, the plane or a "Face"
//      collider is free
//   3. the free line is shown: a yaw or pitch step from the straight view of `face` (a line
//      that meets nothing), or of the "Face" side it leaves through, tried with both signs;
//      centred along the line, at the near size
//   4. when the view reached that way still does not show the cube, the camera looks straight
//      along the free line instead: one yaw and pitch step cannot reach every tilted line
#include <algorithm>
#include <cmath>

#include "camera/CameraMovement.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

constexpr float kSameSquared = 9.9999994e-11f;  // two vectors count as equal below this
constexpr float kCentreRayLength = 100.0f;
constexpr const char* kPlaneName = "Plane";
constexpr const char* kFaceTag = "Face";

using engine::kForward;
using engine::kRight;
using engine::kUp;
constexpr engine::Vec3 kDown = -kUp;
constexpr engine::Vec3 kLeft = -kRight;
constexpr engine::Vec3 kBack = -kForward;

bool Same(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d = a - b;
    return glm::dot(d, d) < kSameSquared;
}

bool IsZero(const engine::Vec3& v) {
    return Same(v, engine::Vec3(0.0f));
}

bool IsPlane(const engine::Node* node) {
    return node != nullptr && node->Name() == kPlaneName;
}

bool FreeLine(const engine::RaycastHit& hit, bool met) {
    const engine::Node* node = hit.node();
    return !met || IsPlane(node) || (node != nullptr && node->CompareTag(kFaceTag));
}

void DebugLog(const std::string& text) {
    if (PlayerController::showDebugLog) {
        engine::Log::Info("Camera: " + text);
    }
}

std::string Describe(const engine::Vec3& v) {
    return engine::Format("({0}, {1}, {2})", v.x, v.y, v.z);
}

// Degrees between two directions; 0 when either is (nearly) zero.
float AngleBetween(const engine::Vec3& a, const engine::Vec3& b) {
    const double lengths = static_cast<double>(glm::length(a)) * static_cast<double>(glm::length(b));
    if (lengths < 1e-15) {
        return 0.0f;
    }
    const double cosine = std::clamp(static_cast<double>(glm::dot(a, b)) / lengths, -1.0, 1.0);
    return static_cast<float>(glm::degrees(std::acos(cosine)));
}

// Half the cube's height: its mesh's half extent on y times its world scale on y.
float HalfHeight(const engine::Node& cube) {
    const auto* filter = cube.GetComponent<engine::MeshFilter>();
    return filter != nullptr && filter->mesh
               ? filter->mesh->ComputeBounds().Size().y * 0.5f * cube.LossyScale().y
               : 0.0f;
}

engine::Vec3 AxisBetween(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 c = glm::cross(a, b);
    const float length = glm::length(c);
    return length > 1e-5f ? c / length : engine::Vec3(0.0f);
}

}  // namespace

engine::Node* CameraMovement::CentringPlane() const {
    engine::Node* first = GetNode()->ChildCount() > 0 ? GetNode()->GetChild(0) : nullptr;
    return IsPlane(first) ? first : nullptr;
}

void CameraMovement::SetPlaneActive(bool active) {
    if (engine::Node* plane = CentringPlane()) {
        plane->SetActive(active);
    }
}

void CameraMovement::CentreOn(const engine::Vec3& point) {
    const engine::Node* pivot = node().Parent();
    if (pivot == nullptr) {
        return;
    }
    const engine::Vec3 local = pivot->InverseTransformPoint(point);
    node().SetLocalPosition({local.x, local.y, node().LocalPosition().z});
}

bool CameraMovement::CentreOnPlaneHit(const engine::Vec3& origin, const engine::Vec3& direction,
                                      float maxDistance) {
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll({origin, direction}, maxDistance)) {
        if (IsPlane(hit.node())) {
            CentreOn(hit.point);
            return true;
        }
    }
    return false;
}

bool CameraMovement::CentreIfPlaneFirst(const engine::Vec3& origin, const engine::Vec3& direction) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast({origin, direction}, hit) && IsPlane(hit.node())) {
        CentreOn(hit.point);
        return true;
    }
    return false;
}

void CameraMovement::ZoomToFoundCube() {
    if (engine::Camera* camera = MainCamera()) {
        camera->orthographicSize = viewAfterFindCube;
    }
    CheckCameraZoomSize();
}

// --- straight views ---

void CameraMovement::RotateFollowVisibleFace(engine::Vec3 face) {
    struct View {
        engine::Vec3 face;
        int yaw;
        int pitch;
    };
    static const View kViews[] = {
        {kUp, 0, 90}, {kDown, 0, -90}, {kForward, -180, 0}, {kBack, 0, 0}, {kRight, -90, 0}, {kLeft, 90, 0},
    };
    for (const View& view : kViews) {
        if (Same(face, view.face)) {
            SetCameraToFacing(view.yaw, view.pitch);
            return;
        }
    }
}

bool CameraMovement::ScanDefaultFacing(engine::Vec3 position) {
    for (const engine::Vec3& d : {kUp, kDown, kLeft, kRight, kForward, kBack}) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast({position, d}, hit)) {
            continue;
        }
        SetPlaneActive(true);
        RotateFollowVisibleFace(d);
        CentreOnPlaneHit(position, d, engine::kInfinity);
        engine::SetActive(facings, false);
        SetPlaneActive(false);
        ZoomToFoundCube();
        DebugLog("the cube is in view straight along " + Describe(d));
        return true;
    }
    return false;
}

// --- the tilted search ---

float CameraMovement::FindAngle(engine::Vec3 visibleFace, engine::Vec3 cubePosition,
                                engine::Vec3& rotateDirection, engine::Vec3& hitFace,
                                engine::Vec3& direction) {
    rotateDirection = engine::Vec3(0.0f);
    hitFace = engine::Vec3(0.0f);
    direction = visibleFace;
    const int steps = static_cast<int>(180.0f / (2.0f * angleRotate));
    struct Sweep {
        bool across;              // the face has no component on the sweep's axis
        engine::Vec3 euler;       // the rotation per degree, as Euler angles
        engine::Vec3 orbitAngle;  // which orbit angle a success changes
    };
    const Sweep sweeps[] = {
        {visibleFace.z == 0.0f, {0, 0, 1}, {0, 1, 0}},
        {visibleFace.y == 0.0f, {0, 1, 0}, {1, 0, 0}},
        {visibleFace.x == 0.0f, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Sweep& sweep : sweeps) {
        if (!sweep.across) {
            continue;
        }
        for (const float sign : {1.0f, -1.0f}) {
            for (int k = 0; k < steps; ++k) {
                const float angle = sign * static_cast<float>(k) * angleRotate;
                direction = engine::EulerToQuat(sweep.euler * angle) * visibleFace;
                engine::RaycastHit hit;
                if (!FreeLine(hit, engine::Physics::Raycast({cubePosition, direction}, hit))) {
                    continue;
                }
                rotateDirection = sweep.orbitAngle;
                if (engine::Physics::Raycast({cubePosition, direction}, hit)) {
                    hitFace = hit.normal;
                    return 0.0f;
                }
                return angle;
            }
        }
    }
    return 0.0f;
}

void CameraMovement::RotateToVisiblePosition(float angle, engine::Node* /*cube*/, engine::Vec3 /*face*/,
                                             engine::Vec3 rotateDirection) {
    engine::Node* pivot = target.Get();
    engine::Node* root = originalTarget.Get();
    if (pivot == nullptr || root == nullptr) {
        return;
    }
    if (rotateDirection.x != 0.0f) {
        Rotate(*pivot, *root, angle, 0.0f);
    }
    if (rotateDirection.y != 0.0f) {
        Rotate(*pivot, *root, 0.0f, angle);
    }
    if (rotateDirection.z != 0.0f) {
        Rotate(*pivot, *root, angle, 0.0f);
    }
}

// --- the whole turn ---

void CameraMovement::MoveCamera(engine::Vec3 face, engine::Node* cube) {
    if (cube == nullptr || !target || !originalTarget) {
        return;
    }
    // Only other cubes may block the axis views.
    engine::SetActive(facings, false);
    SetPlaneActive(false);
    const engine::Vec3 position = cube->Position();
    if (!ScanDefaultFacing(position)) {
        TurnAlongTiltedLine(face, *cube);
    }
    SetPlaneActive(false);
    engine::SetActive(facings, false);
}

void CameraMovement::TurnAlongTiltedLine(engine::Vec3 face, engine::Node& cube) {
    engine::SetActive(facings, true);
    ResetTransform();
    const engine::Vec3 origin = cube.Position() + face * (2.0f * HalfHeight(cube));
    engine::Vec3 rotateDirection;
    engine::Vec3 hitFace;
    engine::Vec3 direction;
    const float angle = FindAngle(face, origin, rotateDirection, hitFace, direction);
    DebugLog(engine::Format("tilted search from {0}: angle {1}, orbit {2}, leaves through {3}, line {4}",
                            Describe(origin), angle, Describe(rotateDirection), Describe(hitFace),
                            Describe(direction)));
    if (IsZero(hitFace)) {
        engine::SetActive(facings, false);
        SetPlaneActive(true);
        RotateFollowVisibleFace(face);
        CentreOnPlaneHit(origin, face, engine::kInfinity);
    } else {
        RotateFollowVisibleFace(-hitFace);
    }
    if (angle != 0.0f) {
        RotateToVisiblePosition(angle, &cube, face, rotateDirection);
        StoreRotateSetting();
    } else if (!IsZero(hitFace)) {
        TurnFromFaceSide(hitFace, direction, rotateDirection, origin, cube, face);
    }
    if (!IsZero(rotateDirection) && !ShowsCube(cube, face)) {
        LookAlong(direction, origin);
    }
}

void CameraMovement::TurnFromFaceSide(engine::Vec3 hitFace, engine::Vec3 direction,
                                      engine::Vec3 rotateDirection, engine::Vec3 origin, engine::Node& cube,
                                      engine::Vec3 face) {
    const engine::Vec3 side = -hitFace;
    CentreOnPlaneHit(origin, side, kCentreRayLength);
    StoreRotateSetting();
    float a2 = AngleBetween(side, direction);
    const engine::Vec3 axis = AxisBetween(side, direction);
    if (Same(axis, kDown) || Same(axis, kForward) || Same(axis, kBack)) {
        for (const float component : {hitFace.x, hitFace.y, hitFace.z}) {
            if (component != 0.0f) {
                a2 *= component;
            }
        }
    }
    engine::Node* pivot = target.Get();
    if (a2 != 0.0f && pivot != nullptr) {
        const engine::Vec3 position = pivot->Position();
        const engine::Quat rotation = pivot->Rotation();
        RotateToVisiblePosition(a2, &cube, face, rotateDirection);
        engine::SetActive(facings, false);
        SetPlaneActive(true);
        CentreIfPlaneFirst(origin, direction);
        SetPlaneActive(false);
        const engine::Vec3 sum = node().Forward() + direction;
        if (glm::dot(sum, sum) >= kSameSquared) {
            // The step went the wrong way round: the other sign from where it started.
            pivot->SetPosition(position);
            pivot->SetRotation(rotation);
            StoreRotateSetting();
            RotateToVisiblePosition(-a2, &cube, face, rotateDirection);
        }
    }
    SetPlaneActive(true);
    CentreIfPlaneFirst(origin, direction);
    ZoomToFoundCube();
}

// --- when the yaw or pitch step missed the line ---

bool CameraMovement::ShowsCube(const engine::Node& cube, engine::Vec3 face) {
    const engine::Camera* camera = MainCamera();
    if (camera == nullptr) {
        return false;
    }
    engine::SetActive(facings, false);
    SetPlaneActive(false);
    // A point just inside the visible side: a neighbour may hide the centre but not the side.
    const engine::Vec3 point = cube.Position() + face * (0.9f * HalfHeight(cube));
    const engine::Vec3 screen = camera->WorldToScreenPoint(point);
    if (screen.x < 0.0f || screen.y < 0.0f || screen.x > static_cast<float>(camera->PixelWidth()) ||
        screen.y > static_cast<float>(camera->PixelHeight())) {
        return false;
    }
    engine::RaycastHit hit;
    return engine::Physics::Raycast(camera->ScreenPointToRay(screen), hit) && hit.node() == &cube;
}

void CameraMovement::LookAlong(engine::Vec3 direction, engine::Vec3 origin) {
    // The camera looks against the free line: forward = -direction.
    const engine::Vec3 forward = -glm::normalize(direction);
    xsign = 1;
    x = glm::degrees(std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z)));
    y = glm::degrees(std::asin(std::clamp(-static_cast<double>(forward.y), -1.0, 1.0)));
    Place();
    node().SetLocalRotation(engine::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    node().SetLocalPosition(engine::Vec3{0.0f});
    engine::SetActive(facings, false);
    SetPlaneActive(true);
    CentreIfPlaneFirst(origin, direction);
    SetPlaneActive(false);
    ZoomToFoundCube();
    DebugLog("the yaw or pitch step missed the line; looking straight along " + Describe(direction));
}

}  // namespace Kelvane
