/*
 * Checks which level of detail the colour groups show as zoom events arrive, and that destroyed
 * groups drop their event subscriptions. The fixture adds an orthographic camera to the opened
 * model; the tests raise the events directly and read the result through Shown.
 */
#include <gtest/gtest.h>

#include "camera/CameraMovement.h"
#include "engine/render/Camera.h"
#include "painting/OpenedModel.h"

using namespace Kelvane;

namespace {

struct ZoomLevels : OpenedModel {
    engine::Camera* camera = nullptr;

    void SetUp() override {
        OpenedModel::SetUp();
        engine::Node* node = rt.ActiveScene().CreateNode("Main Camera");
        node->SetPosition(engine::Vec3(0, 0, -5));
        camera = node->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 2.1f;
    }
    // The renderer each group's level of detail shows through the camera, by node name.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        // Stops before the last child, the ground. Written with g + 1 so that a root without
        // children does not wrap the unsigned count.
        for (std::size_t g = 0; g + 1 < root->ChildCount(); ++g) {
            const ColorController& group = Group(static_cast<int>(g));
            const engine::LODGroup& lod = *group.lodGroup;
            if (!lod.Enabled()) {
                names.emplace_back("off");
                continue;
            }
            const int level = lod.ActiveLOD(*camera);
            names.push_back(lod.GetLODs()[static_cast<std::size_t>(level)].renderers[0]->node().Name());
        }
        return names;
    }
};

}  // namespace

TEST_F(ZoomLevels, GroupsStartFarAndSwitchOnEveryZoomEventWhileCompleteGroupsStayPut) {
    Open({2, 3, 2});
    using V = std::vector<std::string>;
    EXPECT_EQ(Shown(), (V{"LODObject", "LODObject", "LODObject"})) << "set-up zooms out";
    CameraMovement::ZoomIn.RaiseIfAny();
    EXPECT_EQ(Shown(), (V{"LODObjectOrg", "LODObjectOrg", "LODObjectOrg"}));
    EXPECT_EQ(Group(0).lodGroup->ForcedLOD(), 1);

    // The ZoomIn above left group 1 at forced level 1. A group that still listened would change it
    // on ZoomOut, so the 1 found below means the event was ignored.
    PaintAll(1);
    CameraMovement::ZoomOut.RaiseIfAny();
    EXPECT_EQ(Shown(), (V{"LODObject", "off", "LODObject"}));
    EXPECT_EQ(Group(1).lodGroup->ForcedLOD(), 1) << "a complete group ignores zooming";
    CameraMovement::ZoomIn.RaiseIfAny();
    EXPECT_EQ(Shown(), (V{"LODObjectOrg", "off", "LODObjectOrg"}));
}

TEST_F(ZoomLevels, DestroyedGroupsLeaveTheZoomAndRebuildEvents) {
    // Each of the two groups adds one subscriber per event. ZoomOut and EndRebuild are compared
    // with the counts of ZoomIn and RebuildModel, so each pair has to start out equal.
    const std::size_t zoomBefore = CameraMovement::ZoomIn.SubscriberCount();
    const std::size_t rebuildBefore = PlayerController::RebuildModel.SubscriberCount();
    Open({2, 2});
    EXPECT_EQ(CameraMovement::ZoomIn.SubscriberCount(), zoomBefore + 2);
    EXPECT_EQ(PlayerController::EndRebuild.SubscriberCount(), rebuildBefore + 2);
    engine::Destroy(root);
    rt.Step();
    EXPECT_EQ(CameraMovement::ZoomIn.SubscriberCount(), zoomBefore);
    EXPECT_EQ(CameraMovement::ZoomOut.SubscriberCount(), zoomBefore);
    EXPECT_EQ(PlayerController::RebuildModel.SubscriberCount(), rebuildBefore);
    EXPECT_EQ(PlayerController::EndRebuild.SubscriberCount(), rebuildBefore);
    // A subscription left behind would call into a destroyed group here.
    CameraMovement::ZoomIn.RaiseIfAny();
}
