#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ObjectArena.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Writes its name into a shared log when destroyed, and carries some weight so that a tree
// of them fills several arena blocks.
class Logged final : public ComponentT<Logged> {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    char payload[200] = {};
    void OnDestroy() override { log->push_back(name); }
};

// A template of `cubes` nodes, each with two Logged components, outside any scene.
std::unique_ptr<Node> BuildTemplate(int cubes, std::vector<std::string>& log) {
    auto root = std::make_unique<Node>("root");
    for (int i = 0; i < cubes; ++i) {
        Node* cube = root->CreateChild("cube");
        for (const char* part : {"a", "b"}) {
            auto* c = cube->AddComponent<Logged>();
            c->log = &log;
            c->name = std::to_string(i) + part;
        }
    }
    return root;
}

// Copies live in shared blocks, yet each goes on its own: a copy taken out of its tree outlives
// the tree, a component removed alone goes at once, and only the last object of a block hands
// the block back.
TEST(ObjectArenaTest, ObjectsOfACopiedTreeKeepLivesOfTheirOwn) {
    Scene scene;
    std::vector<std::string> log;
    const auto asset = BuildTemplate(600, log);
    const std::size_t blocksBefore = ObjectArena::BlockCount();
    const std::size_t objectsBefore = Object::LiveCount();

    Node* copy = scene.Instantiate(*asset);
    ASSERT_GT(ObjectArena::BlockCount(), blocksBefore + 2) << "the copy fills several blocks";
    Node* kept = copy->GetChild(0);
    kept->SetParent(nullptr);
    Node* fifth = copy->GetChild(4);
    scene.DestroyImmediate(fifth->Components()[1].get());
    EXPECT_EQ(log, std::vector<std::string>{"5b"});
    ASSERT_EQ(fifth->Components().size(), 1u);
    EXPECT_EQ(fifth->GetComponent<Logged>()->name, "5a");

    log.clear();
    scene.DestroyImmediate(copy);
    ASSERT_EQ(log.size(), 2u * 599 - 1);
    EXPECT_EQ(log.front(), "1a");
    EXPECT_EQ(log[1], "1b");
    EXPECT_EQ(log.back(), "599b");
    EXPECT_GT(ObjectArena::BlockCount(), blocksBefore) << "the block of the kept cube stays";

    ASSERT_EQ(kept->GetComponents<Logged>().size(), 2u);
    EXPECT_EQ(kept->GetComponent<Logged>()->name, "0a");
    log.clear();
    scene.DestroyImmediate(kept);
    EXPECT_EQ(log, (std::vector<std::string>{"0a", "0b"}));
    EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore);
    EXPECT_EQ(Object::LiveCount(), objectsBefore);
}

// Outside an instantiation, and for objects too large for a block, nothing is placed in one.
TEST(ObjectArenaTest, OnlyCopiesMadeWhileAnArenaIsOpenArePlacedInIt) {
    struct Large final : public ComponentT<Large> {
        char payload[4096] = {};
    };
    const std::size_t blocksBefore = ObjectArena::BlockCount();
    Node node("node");
    std::unique_ptr<Component> loose = node.AddComponent<Logged>()->Clone();
    EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore);
    {
        const ObjectArena arena;
        std::unique_ptr<Component> large = node.AddComponent<Large>()->Clone();
        EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore);
        std::unique_ptr<Component> small = loose->Clone();
        EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore + 1);
    }
    EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore);
}

// A copy made in a block may make objects of its own while it is constructed; those go to
// the heap and are freed there, whichever of the two goes first.
TEST(ObjectArenaTest, ObjectsACopyMakesWhileItIsBuiltStayOnTheHeap) {
    struct Owner final : public ComponentT<Owner> {
        Owner() = default;
        Owner(const Owner& other) : ComponentT<Owner>(other), made(std::make_unique<Node>("made")) {}
        std::unique_ptr<Node> made;
    };
    const std::size_t blocksBefore = ObjectArena::BlockCount();
    Node node("node");
    node.AddComponent<Owner>();
    std::unique_ptr<Component> copy;
    std::unique_ptr<Node> made;
    {
        const ObjectArena arena;
        copy = node.GetComponent<Owner>()->Clone();
        made = std::move(static_cast<Owner&>(*copy).made);
        std::unique_ptr<Component> second = copy->Clone();  // one more in the same block
        EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore + 1);
    }
    EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore + 1) << "the first copy holds its block";
    copy.reset();
    EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore);
    made.reset();  // the heap takes it back; released as a block object, it would fail here
    EXPECT_EQ(ObjectArena::BlockCount(), blocksBefore);
}

}  // namespace
