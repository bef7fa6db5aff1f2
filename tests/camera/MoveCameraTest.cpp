#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CameraRig.h"
#include "camera/TurningColliders.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace Kelvane;

namespace {

constexpr float kCell = 0.1f;
const engine::Vec3 kAt{0.0f, 0.5f, 0.0f};  // the cube the camera turns to
using engine::kForward;
using engine::kRight;
using engine::kUp;
const engine::Vec3 kAxes[] = {kUp, -kUp, -kRight, kRight, kForward, -kForward};

// The camera rig with the turning colliders of the game scene, and cubes of one cell placed
// in cells around kAt.
struct Turning : CameraRig {
    engine::Node* plane = nullptr;
    engine::Node* facings = nullptr;

    void SetUp() override {
        CameraRig::SetUp();
        plane = TurningColliders::AddPlane(*camera->GetNode());
        facings = TurningColliders::AddFacings(rt.ActiveScene(), {0.0f, 0.5f, 0.0f}, 1.0f);
        movement->facings = facings;
    }
    // A cube `cells` away from kAt.
    engine::Node* Cube(engine::Vec3 cells) {
        engine::Node* cube = model->CreateChild("cube");
        cube->SetLocalPosition(kAt + cells * kCell);
        cube->SetLocalScale(engine::Vec3(kCell));
        cube->AddComponent<engine::MeshFilter>(engine::Mesh::Cube());
        cube->AddComponent<engine::BoxCollider>();
        return cube;
    }
    // The cube at kAt with a neighbour on every side but `open`.
    engine::Node* Pocket(const std::vector<engine::Vec3>& open) {
        for (const engine::Vec3& side : kAxes) {
            if (std::find(open.begin(), open.end(), side) == open.end()) {
                Cube(side);
            }
        }
        return Cube(engine::Vec3(0.0f));
    }
    // The side `face` of the cube is on screen and is what a ray from the camera meets there.
    bool Shows(engine::Node& cube, engine::Vec3 face) const {
        const engine::Vec3 screen = camera->WorldToScreenPoint(cube.Position() + face * (0.45f * kCell));
        engine::RaycastHit hit;
        return screen.x >= 0 && screen.y >= 0 && screen.x <= 540 && screen.y <= 960 &&
               engine::Physics::Raycast(camera->ScreenPointToRay(screen), hit) && hit.node() == &cube;
    }
    void ExpectCollidersInactive() const {
        EXPECT_FALSE(plane->ActiveSelf());
        EXPECT_FALSE(facings->ActiveSelf());
    }
};

}  // namespace

TEST_F(Turning, AFreeAxisViewShowsTheCubeStraightOnCentredAndNear) {
    struct Case {
        std::vector<engine::Vec3> open;
        double yaw;
        double pitch;
    };
    const Case cases[] = {
        {{kUp}, 0, 90},        {{-kUp}, 0, -90},    {{-kRight}, 90, 0},      {{kRight}, -90, 0},
        {{kForward}, -180, 0}, {{-kForward}, 0, 0}, {{-kRight, kUp}, 0, 90},  // up is tried first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        for (std::size_t i = model->ChildCount(); i-- > 0;) {
            engine::DestroyImmediate(model->GetChild(i));
        }
        movement->ResetTransform();
        const int zoomInsBefore = zoomIns;
        engine::Node* cube = Pocket(c.open);

        movement->MoveCamera(kUp, cube);
        EXPECT_DOUBLE_EQ(movement->x, c.yaw);
        EXPECT_DOUBLE_EQ(movement->y, c.pitch);
        EXPECT_FLOAT_EQ(camera->orthographicSize, 0.5f);
        EXPECT_EQ(zoomIns, zoomInsBefore + 1) << "from the far view into the near one";
        const engine::Vec2 centre = ScreenOf(*cube);
        EXPECT_NEAR(centre.x, 270.0f, 1.0f);
        EXPECT_NEAR(centre.y, 480.0f, 1.0f);
        EXPECT_TRUE(Shows(*cube, c.open.front()));
        ExpectCollidersInactive();
    }
}

TEST_F(Turning, ACubeBlockedOnEveryAxisIsShownAlongATiltedLine) {
    // Each cube's neighbours close five sides; the visible side's neighbour cell is open,
    // but a cube two cells further on blocks the straight view, so the line of sight tilts.
    struct Case {
        const char* what;
        engine::Vec3 face;
    };
    const Case cases[] = {
        // Shown by a pitch step from the +x side, tried with both signs.
        {"free above the right side", kRight},
        // The line tilts about z from the top; a pitch step cannot follow it, so the camera
        // looks straight along it.
        {"free to the left of the top", kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = model->ChildCount(); i-- > 0;) {
            engine::DestroyImmediate(model->GetChild(i));
        }
        Cube(c.face * 3.0f);
        engine::Node* cube = Pocket({c.face});
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({cube->Position(), c.face}, hit))
            << "the straight view is blocked";

        movement->MoveCamera(c.face, cube);
        EXPECT_TRUE(Shows(*cube, c.face));
        EXPECT_FLOAT_EQ(camera->orthographicSize, 0.5f);
        EXPECT_GE(movement->y, -90.0);
        EXPECT_LE(movement->y, 90.0);
        ExpectCollidersInactive();
    }
}

TEST_F(Turning, ACubeWithNoFreeLineEndsInTheFarStraightViewOfItsSide) {
    // Walled in: only the cell above it is open, and every cell around that one is full.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 2; ++dy) {
            for (int dz = -1; dz <= 1; ++dz) {
                const bool cubeOrAbove = dx == 0 && dz == 0 && (dy == 0 || dy == 1);
                if (!cubeOrAbove) {
                    Cube({static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)});
                }
            }
        }
    }
    engine::Node* cube = Cube(engine::Vec3(0.0f));
    movement->MoveCamera(kUp, cube);
    EXPECT_DOUBLE_EQ(movement->x, 0.0);
    EXPECT_DOUBLE_EQ(movement->y, 90.0);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.1f);
    ExpectCollidersInactive();
}
