// The scene's list of enabled renderers must always be what a walk of the tree finds, in the
// walk's order, whatever happened to the tree since the list was last read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// What drawing used to collect: enabled renderers on active nodes, depth first, a node's
// components before its children.
void Walk(const Node& node, std::vector<MeshRenderer*>& out) {
    // Stopping here skips the whole subtree, so looking at each node's own flag is enough to leave
    // out everything below an inactive ancestor.
    if (!node.ActiveSelf()) {
        return;
    }
    for (const auto& c : node.Components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r != nullptr && r->Enabled()) {
            out.push_back(r);
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Walk(*node.GetChild(i), out);
    }
}

// The reference result: it keeps no state between calls and so cannot go stale.
std::vector<MeshRenderer*> WalkScene(const Scene& scene) {
    std::vector<MeshRenderer*> out;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        Walk(*scene.GetRoot(i), out);
    }
    return out;
}

// A renderer by its node's name, "#1" for the node's second renderer.
std::vector<std::string> Names(const std::vector<MeshRenderer*>& renderers) {
    std::vector<std::string> out;
    for (const MeshRenderer* r : renderers) {
        // Only the first renderer of a node gets the bare name, which lets a case tell which of
        // c2's two renderers is left.
        const auto all = r->GetNode()->GetComponents<MeshRenderer>();
        out.push_back(r->GetNode()->Name() + (all.front() == r ? "" : "#1"));
    }
    return out;
}

MeshRenderer* AddRenderer(Node* node, bool enabled = true) {
    auto* r = node->AddComponent<MeshRenderer>();
    r->SetEnabled(enabled);
    return r;
}

//   a [r]  a1 [r]  a2 [r]
//   b (inactive)  b1 [r]
//   c  c1 [r, disabled]  c2 [r, r]
struct Tree {
    // The runtime comes first because the scene reference and all the nodes are made from it. The
    // node pointers do not own anything, and a case may leave some of them dangling by destroying
    // nodes.
    Runtime rt;
    Scene& scene = rt.ActiveScene();
    Node* a = scene.CreateNode("a");
    Node* a1 = a->CreateChild("a1");
    Node* a2 = a->CreateChild("a2");
    Node* b = scene.CreateNode("b");
    Node* b1 = b->CreateChild("b1");
    Node* c = scene.CreateNode("c");
    Node* c1 = c->CreateChild("c1");
    Node* c2 = c->CreateChild("c2");

    Tree() {
        // c2 is named twice on purpose and gets two renderers.
        for (Node* n : {a, a1, a2, b1, c2, c2}) {
            AddRenderer(n);
        }
        AddRenderer(c1, false);
        b->SetActive(false);
    }
    std::vector<std::string> Listed() const { return Names(scene.EnabledRenderers()); }
};

// One change to a fresh tree and the names that must be listed after it, in drawing order.
struct Case {
    const char* what;
    std::function<void(Tree&)> act;
    std::vector<std::string> listed;
};

TEST(EnabledRenderers, FollowEveryChangeOfTheTree) {
    // A template outside any scene. Of its four renderers one is disabled and one sits on an
    // inactive node, so an instance adds only t and t3 to the list.
    std::unique_ptr<Node> asset = std::make_unique<Node>("t");
    AddRenderer(asset.get());
    AddRenderer(asset->CreateChild("t1"), false);
    Node* hidden = asset->CreateChild("t2");
    hidden->SetActive(false);
    AddRenderer(hidden);
    AddRenderer(asset->CreateChild("t3"));

    const std::vector<Case> cases{
        {"as built", [](Tree&) {}, {"a", "a1", "a2", "c2", "c2#1"}},
        {"enabled renderer at its place",
         [](Tree& t) { t.c1->GetComponent<MeshRenderer>()->SetEnabled(true); },
         {"a", "a1", "a2", "c1", "c2", "c2#1"}},
        {"disabled and enabled again",
         [](Tree& t) {
             auto* r = t.a1->GetComponent<MeshRenderer>();
             // The list is read between the two calls, so it is brought up to date without a1 and
             // has to put it back in the middle, not at the end.
             r->SetEnabled(false);
             (void)t.scene.EnabledRenderers();
             r->SetEnabled(true);
         },
         {"a", "a1", "a2", "c2", "c2#1"}},
        {"toggled many times while nobody reads the list",
         [](Tree& t) {
             auto* r = t.c1->GetComponent<MeshRenderer>();
             // The last round has i = 2999, which is odd, so c1 ends up disabled as it began. Only
             // the change to a1 below may show in the result.
             for (int i = 0; i < 3000; ++i) {
                 r->SetEnabled(i % 2 == 0);
             }
             t.a1->GetComponent<MeshRenderer>()->SetEnabled(false);
         },
         {"a", "a2", "c2", "c2#1"}},
        {"parent activated", [](Tree& t) { t.b->SetActive(true); }, {"a", "a1", "a2", "b1", "c2", "c2#1"}},
        {"parent deactivated", [](Tree& t) { t.a->SetActive(false); }, {"c2", "c2#1"}},
        {"deactivated and activated again",
         [](Tree& t) {
             // As with the single renderer above, the read in between makes a whole subtree leave
             // the list and return to its place at the front.
             t.a->SetActive(false);
             (void)t.scene.EnabledRenderers();
             t.a->SetActive(true);
         },
         {"a", "a1", "a2", "c2", "c2#1"}},
        {"added under an inactive node",
         [](Tree& t) { AddRenderer(t.b->CreateChild("b2")); },
         {"a", "a1", "a2", "c2", "c2#1"}},
        {"node destroyed at once",
         [](Tree& t) { t.scene.DestroyImmediate(t.a1); },
         {"a", "a2", "c2", "c2#1"}},
        {"renderer destroyed at once",
         [](Tree& t) { t.scene.DestroyImmediate(t.c2->GetComponent<MeshRenderer>()); },
         {"a", "a1", "a2", "c2"}},
        {"destroyed at the end of the frame",
         [](Tree& t) {
             // Destroy only marks the node; its two children and it stay listed until the step
             // ends the frame.
             t.scene.Destroy(t.a);
             EXPECT_EQ(t.Listed().size(), 5u) << "still drawn this frame";
             t.rt.Step();
         },
         {"c2", "c2#1"}},
        {"instantiated under a parent",
         [&asset](Tree& t) { t.scene.Instantiate(*asset, t.a); },
         {"a", "a1", "a2", "t", "t3", "c2", "c2#1"}},
        {"root moved first", [](Tree& t) { t.c->SetSiblingIndex(0); }, {"c2", "c2#1", "a", "a1", "a2"}},
        {"child moved last", [](Tree& t) { t.a1->SetAsLastSibling(); }, {"a", "a2", "a1", "c2", "c2#1"}},
        {"moved to another parent", [](Tree& t) { t.c2->SetParent(t.a1); }, {"a", "a1", "c2", "c2#1", "a2"}},
        {"moved to a root", [](Tree& t) { t.a1->SetParent(nullptr); }, {"a", "a2", "c2", "c2#1", "a1"}},
        {"moved out of an inactive parent",
         [](Tree& t) { t.b1->SetParent(t.a); },
         {"a", "a1", "a2", "b1", "c2", "c2#1"}},
        {"moved into an inactive parent", [](Tree& t) { t.a2->SetParent(t.b); }, {"a", "a1", "c2", "c2#1"}},
        {"scene reloaded",
         [](Tree& t) {
             // c2 is kept through the reload although its parent c is not, and it brings both its
             // renderers.
             t.scene.DontDestroyOnLoad(t.c2);
             t.scene.ClearForReload();
         },
         {"c2", "c2#1"}},
    };
    for (const Case& k : cases) {
        Tree t;
        // This read also matters for the case itself: the change then meets a list already built,
        // not one that is filled for the first time afterwards.
        EXPECT_EQ(t.Listed().size(), 5u);
        k.act(t);
        EXPECT_EQ(t.Listed(), k.listed) << k.what;
        // The names above fix the expected result by hand; this compares the very pointers with
        // the walk, so a mistake in either check does not hide behind the other.
        EXPECT_EQ(t.scene.EnabledRenderers(), WalkScene(t.scene)) << k.what;
    }
}

// Random changes to a model-like tree, the list read after some of them only, so arrivals,
// gaps and moves pile up between reads; one large instantiation takes the rebuilding path.
TEST(EnabledRenderers, AgreeWithAWalkThroughRandomChanges) {
    Runtime rt;
    Scene& scene = rt.ActiveScene();
    // A cube has a disabled renderer of its own and a child node that holds three faces with one
    // enabled renderer each. Showing or hiding that child switches three renderers at once.
    const auto addCube = [](Node* parent, bool facesShown) {
        Node* c = parent->CreateChild("cube");
        AddRenderer(c, false);
        Node* faces = c->CreateChild("faces");
        faces->SetActive(facesShown);
        for (int f = 0; f < 3; ++f) {
            AddRenderer(faces->CreateChild("face"));
        }
        return c;
    };
    // addCube needs a parent, so the template cube hangs below a holder and is reached as its
    // first child.
    std::unique_ptr<Node> cube = std::make_unique<Node>("holder");
    addCube(cube.get(), true);
    std::unique_ptr<Node> group = std::make_unique<Node>("group");
    AddRenderer(group.get());
    // Every second cube shows its faces: 20 * 3 face renderers and the group's own make 61 for
    // each group, and eight groups make 488.
    for (int i = 0; i < 40; ++i) {
        addCube(group.get(), i % 2 == 0);
    }
    Node* model = scene.CreateNode("model");
    std::vector<Node*> groups;
    for (int g = 0; g < 8; ++g) {
        groups.push_back(scene.Instantiate(*group, model));
    }
    ASSERT_GT(scene.EnabledRenderers().size(), 256u);
    ASSERT_EQ(scene.EnabledRenderers(), WalkScene(scene));

    // A fixed seed repeats the same sequence on each run, so the step number in a failure can be
    // reached again.
    std::mt19937 random(7);
    // n must be at least 1, as n - 1 would wrap round for 0.
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Moves can empty a group, and then there is no cube to pick; the caller skips that step.
    const auto anyCube = [&]() -> Node* {
        Node* g = groups[pick(groups.size())];
        return g->ChildCount() > 0 ? g->GetChild(pick(g->ChildCount())) : nullptr;
    };
    for (int step = 0; step < 600; ++step) {
        Node* n = anyCube();
        if (n == nullptr) {
            continue;
        }
        switch (pick(8)) {
            case 0:
                // Child 0 of a cube is its faces node, so this shows or hides all three faces.
                n->GetChild(0)->SetActive(!n->GetChild(0)->ActiveSelf());
                break;
            case 1: {
                auto* r = n->GetComponent<MeshRenderer>();
                r->SetEnabled(!r->Enabled());
                break;
            }
            case 2:
                n->SetSiblingIndex(static_cast<int>(pick(n->Parent()->ChildCount())));
                break;
            case 3:
                // The group picked may be the one the cube is already in, so moving to the same
                // parent is covered as well.
                n->SetParent(groups[pick(groups.size())]);
                break;
            case 4:
                // Destroying stops at two cubes in a group, which keeps the tree from draining
                // away over the 600 steps.
                if (n->Parent()->ChildCount() > 2) {
                    scene.DestroyImmediate(n);
                }
                break;
            case 5:
                scene.Instantiate(*cube->GetChild(0), groups[pick(groups.size())]);
                break;
            case 6:
                // Even steps activate the group and odd ones deactivate it, so the call often sets
                // the state the group already has.
                groups[pick(groups.size())]->SetActive(step % 2 == 0);
                break;
            default:
                // Takes two of the eight draws. A face can gather several renderers this way,
                // which tests their order within one node.
                AddRenderer(n->GetChild(0)->GetChild(pick(3)));
                break;
        }
        // Reads after about a third of the steps. An assertion rather than an expectation, because
        // a list that is wrong once would fail again on later reads.
        if (pick(3) == 0) {
            ASSERT_EQ(scene.EnabledRenderers(), WalkScene(scene)) << "step " << step;
        }
    }
    // The last steps may not have been followed by a read, so their changes are checked here.
    ASSERT_EQ(scene.EnabledRenderers(), WalkScene(scene));
}

}  // namespace
