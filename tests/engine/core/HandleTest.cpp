/*
 * Checks that references to nodes notice destruction, and that the per-frame list leaves out
 * components without an Update. A new node may take the slot of a destroyed one, so the tests
 * create one after destroying and expect the old reference to stay empty.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {
class Empty final : public ComponentT<Empty> {};
class Ticks final : public ComponentT<Ticks> {
public:
    // The empty body is enough: overriding Update is what puts the component on the list.
    void Update() override {}
};
}  // namespace

TEST(Handle, ReusedSlotDoesNotResurrectAnOldHandle) {
    Runtime rt;
    Node* a = rt.ActiveScene().CreateNode("a");
    Handle<Node> old(a);
    DestroyImmediate(a);
    Node* b = rt.ActiveScene().CreateNode("b");  // likely takes the freed slot
    EXPECT_FALSE(old);
    // The new node's own handle must work even when it sits in the slot the old handle remembers.
    EXPECT_EQ(Handle<Node>(b).Get(), b);
}

TEST(Handle, OnlyComponentsWithUpdateAreCalledPerFrame) {
    Runtime rt;
    Node* n = rt.ActiveScene().CreateNode("n");
    for (int i = 0; i < 100; ++i) {
        n->AddComponent<Empty>();
    }
    n->AddComponent<Ticks>();
    rt.Step();
    // Of 101 components on the node, the 100 Empty ones stay off the list.
    EXPECT_EQ(rt.ActiveScene().UpdateListSize(), 1u);
}

// A Survivor answers for its target like a handle, whether or not anything was destroyed
// since it was taken.
TEST(Handle, ASurvivorTellsWhetherItsTargetStillExists) {
    struct Case {
        const char* name;
        bool destroyOther;
        bool destroyTarget;
    };
    for (const Case& c : {Case{"nothing destroyed", false, false}, Case{"another destroyed", true, false},
                          Case{"target destroyed", false, true}, Case{"both destroyed", true, true}}) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Node* target = rt.ActiveScene().CreateNode("target");
        Node* other = rt.ActiveScene().CreateNode("other");
        const Survivor<Node> survivor(target);
        if (c.destroyOther) {
            DestroyImmediate(other);
        }
        if (c.destroyTarget) {
            DestroyImmediate(target);
            rt.ActiveScene().CreateNode("reuse");  // may take the freed slot
        }
        // With "another destroyed", something has died since the survivor was taken, yet it must
        // still return the target.
        EXPECT_EQ(survivor.Get(), c.destroyTarget ? nullptr : target);
        EXPECT_EQ(static_cast<bool>(survivor), !c.destroyTarget);
    }
}
