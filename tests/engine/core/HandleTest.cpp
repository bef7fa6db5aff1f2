#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {
class Empty final : public ComponentT<Empty> {};
class Ticks final : public ComponentT<Ticks> {
public:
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
    EXPECT_EQ(rt.ActiveScene().UpdateListSize(), 1u);
}
