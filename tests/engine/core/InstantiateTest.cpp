/*
 * Covers what copying a tree relies on, along with neighbouring lookups and timing. CloneMap turns
 * a pointer to an original into one to its copy, names survive renaming and instantiation, and
 * GetComponent finds a component by its own or its base class. The last test fixes the frame in
 * which a component added late gets its first Update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class Base : public ComponentT<Base> {};
// Naming Base as second argument makes a Leaf a Base too, so one object can answer lookups for
// both classes.
class Leaf final : public ComponentT<Leaf, Base> {};

// Counts its frames; has no Start of its own.
class Ticker final : public ComponentT<Ticker> {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class Spawner final : public ComponentT<Spawner> {
public:
    Ticker* spawned = nullptr;
    Task SpawnAfterUpdate() {
        // Resumes after the Update calls of a frame, so the new Ticker has missed that frame.
        co_await NextFrame{};
        spawned = node().CreateChild("ticker")->AddComponent<Ticker>();
    }
};

}  // namespace

TEST(CloneMap, MapsObjectsAddedInAnySlotOrderAndLeavesOthersAlone) {
    std::vector<std::unique_ptr<Node>> originals;
    std::vector<std::unique_ptr<Node>> copies;
    for (int i = 0; i < 300; ++i) {
        originals.push_back(std::make_unique<Node>("o"));
        copies.push_back(std::make_unique<Node>("c"));
    }
    CloneMap map;
    // Middle first, then downwards and upwards, as a tree built from reused slots can be.
    const std::vector<int> order = [] {
        std::vector<int> o;
        for (int i = 150; i >= 0; --i)
            o.push_back(i);
        for (int i = 151; i < 300; ++i)
            o.push_back(i);
        return o;
    }();
    for (int i : order) {
        map.Add(originals[static_cast<std::size_t>(i)].get(), copies[static_cast<std::size_t>(i)].get());
    }
    for (std::size_t i = 0; i < originals.size(); ++i) {
        ASSERT_EQ(map.Map(originals[i].get()), copies[i].get()) << i;
    }
    Node outsider("x");
    // A node that was never added maps to itself, so references leading out of the copied tree
    // stay as they are.
    EXPECT_EQ(map.Map(&outsider), &outsider);
    EXPECT_EQ(map.Map(static_cast<Node*>(nullptr)), nullptr);
}

TEST(NodeNames, RenamedNodesAreFoundUnderTheirNewName) {
    Runtime rt;
    Node* root = rt.ActiveScene().CreateNode("root");
    Node* a = root->CreateChild("same");
    Node* b = root->CreateChild("same");
    b->SetName("other");
    EXPECT_EQ(a->Name(), "same");
    EXPECT_EQ(root->Find("other"), b);
    // Compares addresses, not text: both nodes must return the very same string object.
    EXPECT_EQ(&a->Name(), &root->CreateChild("same")->Name()) << "equal names are shared";
    const Node* copy = rt.ActiveScene().Instantiate(*root);
    // The child added in the line above went to the end, so the renamed one is still at index 1.
    EXPECT_EQ(copy->GetChild(1)->Name(), "other");
}

TEST(GetComponent, FinalAndBaseClassLookupsAgree) {
    Runtime rt;
    Node* n = rt.ActiveScene().CreateNode("n");
    n->AddComponent<Ticker>();
    Leaf* leaf = n->AddComponent<Leaf>();
    EXPECT_EQ(n->GetComponent<Leaf>(), leaf);
    EXPECT_EQ(n->GetComponent<Base>(), leaf);
    // Asking for the common base class returns both the Ticker and the Leaf.
    EXPECT_EQ(n->GetComponents<Component>().size(), 2u);
    EXPECT_EQ(rt.ActiveScene().CreateNode("m")->GetComponent<Leaf>(), nullptr);
}

TEST(ComponentWithoutStart, UpdatesFromTheFrameAfterItWasEnabled) {
    Runtime rt;
    auto* spawner = rt.ActiveScene().CreateNode("s")->AddComponent<Spawner>();
    spawner->StartCoroutine(spawner->SpawnAfterUpdate());
    rt.Step();  // the task spawns it after this frame's Update
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(spawner->spawned->updates, 0);
    rt.Step();
    // One and not two: the frame that created it gave it no Update, the next gave it the first.
    EXPECT_EQ(spawner->spawned->updates, 1);
}
