/*
 * Fills a runtime with box and mesh colliders and checks that the process still exits cleanly when
 * that runtime is destroyed after the physics registry.
 */
#include <gtest/gtest.h>

#include "engine/StaticRuntimeExit.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {
namespace {

TEST(PhysicsTeardown, ARuntimeDestroyedAtExitAfterThePhysicsRegistryLeavesCleanly) {
    testing::ExpectCleanExitWithStaticRuntime([](Runtime& runtime) {
        Scene& scene = runtime.ActiveScene();
        for (int i = 0; i < 3; ++i) {
            scene.CreateNode("box")->AddComponent<BoxCollider>();
        }
        scene.CreateNode("mesh")->AddComponent<MeshCollider>(Mesh::Cube());
        runtime.Step();
        // Added after the step, so teardown also meets a collider that came late.
        scene.CreateNode("late")->AddComponent<BoxCollider>();  // in the overlay
        const PhysicsScene* colliders = PhysicsScene::Find(scene);
        // Three boxes, the mesh and the late box make 5.
        return colliders != nullptr && colliders->ColliderCount() == 5;
    });
}

}  // namespace
}  // namespace engine
