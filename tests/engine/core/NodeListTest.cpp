/*
 * Compares the engine's child and root lists with a plain vector put through the same edits.
 * RunRandomEdits changes the scene first and the Mirror right after, and from time to time Check
 * compares count, order and sibling indices. The same routine serves children and roots, a null
 * parent meaning the roots. A last test moves 20000 children away from the front of one parent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Children and roots read as a plain vector would through any mix of additions, moves
// away, reorderings and destructions: counts, positions and sibling indices.
struct Mirror {
    std::vector<Node*> expected;

    // The count is compared first, and a failed ASSERT leaves this function, so a wrong length
    // never leads to reading past the end of the list.
    void Check(std::size_t count, const std::function<Node*(std::size_t)>& at) const {
        ASSERT_EQ(count, expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(at(i), expected[i]) << "position " << i;
            ASSERT_EQ(expected[i]->GetSiblingIndex(), static_cast<int>(i));
        }
    }
};

void RunRandomEdits(Scene& scene, Node* parent, Mirror& mirror, Node* elsewhere) {
    // A fixed seed repeats the same edits on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Both bounds are inclusive, hence n - 1; n must not be 0, as that would wrap around.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto check = [&] {
        if (parent != nullptr) {
            mirror.Check(parent->ChildCount(), [parent](std::size_t i) { return parent->GetChild(i); });
        } else {
            mirror.Check(scene.RootCount(), [&scene](std::size_t i) { return scene.GetRoot(i); });
        }
    };
    for (int step = 0; step < 600; ++step) {
        // Below four entries the step always adds, which keeps the list from running empty.
        // Otherwise 0 and 1 both add, so additions are twice as likely as any other operation.
        const std::size_t op = mirror.expected.size() < 4 ? 0 : pick(6);
        if (op <= 1) {
            Node* n = parent != nullptr ? parent->CreateChild("n") : scene.CreateNode("n");
            mirror.expected.push_back(n);
        } else if (op == 2) {  // moved to another parent: leaves a hole
            const std::size_t i = pick(mirror.expected.size());
            // Among the roots the holder itself can be picked, and it cannot become its own child.
            // The continue also skips this step's check.
            if (mirror.expected[i] == elsewhere) {
                continue;
            }
            mirror.expected[i]->SetParent(elsewhere);
            mirror.expected.erase(mirror.expected.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (op == 3) {
            const std::size_t from = pick(mirror.expected.size());
            const std::size_t to = pick(mirror.expected.size());
            Node* n = mirror.expected[from];
            n->SetSiblingIndex(static_cast<int>(to));
            // Erasing before inserting makes "to" the final position: moving a from 0 to 2 in a,
            // b, c, d gives b, c, d and then b, c, a, d. For the last position the insert lands at
            // the end.
            mirror.expected.erase(mirror.expected.begin() + static_cast<std::ptrdiff_t>(from));
            mirror.expected.insert(mirror.expected.begin() + static_cast<std::ptrdiff_t>(to), n);
        } else if (op == 4) {
            const std::size_t i = pick(mirror.expected.size());
            // Destroying the holder would take the moved nodes with it and leave later steps with
            // a dangling pointer.
            if (mirror.expected[i] == elsewhere) {
                continue;
            }
            scene.DestroyImmediate(mirror.expected[i]);
            mirror.expected.erase(mirror.expected.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (step % 7 == 0) {  // several removals in a row, then one look
            // Stops at one entry, so pick is never called with 0.
            for (int k = 0; k < 3 && mirror.expected.size() > 1; ++k) {
                const std::size_t i = pick(mirror.expected.size());
                if (mirror.expected[i] != elsewhere) {
                    mirror.expected[i]->SetParent(elsewhere);
                    mirror.expected.erase(mirror.expected.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        // Looking at every third step lets edits pile up unread in between, so the list must also
        // cope with several changes at once.
        if (step % 3 == 0) {
            check();
        }
    }
    check();
}

}  // namespace

TEST(NodeList, ChildrenReadAsAVectorThroughRandomEdits) {
    Runtime rt{0.1};
    Scene& scene = rt.ActiveScene();
    Node* parent = scene.CreateNode("parent");
    Node* elsewhere = scene.CreateNode("elsewhere");
    Mirror mirror;
    RunRandomEdits(scene, parent, mirror, elsewhere);
}

TEST(NodeList, RootsReadAsAVectorThroughRandomEdits) {
    Runtime rt{0.1};
    Scene& scene = rt.ActiveScene();
    Node* elsewhere = scene.CreateNode("elsewhere");
    Mirror mirror;
    // Starts from the roots the scene already has, the holder included; the mirror would otherwise
    // be short from the first check.
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        mirror.expected.push_back(scene.GetRoot(i));
    }
    // The holder of moved nodes is a root itself: it only moves among the roots.
    RunRandomEdits(scene, nullptr, mirror, elsewhere);
}

TEST(NodeList, ALargeParentEmptiedFromTheFrontKeepsItsOrder) {
    Runtime rt{0.1};
    Scene& scene = rt.ActiveScene();
    Node* root = scene.CreateNode("root");
    Node* group = root->CreateChild("group");
    std::vector<Node*> cubes;
    for (int i = 0; i < 20000; ++i) {
        cubes.push_back(root->CreateChild("cube"));
    }
    for (Node* cube : cubes) {
        // The group stays at position 0, so each move takes the cube right behind it, the front of
        // a long remainder.
        cube->SetParent(group);
        ASSERT_EQ(cube->GetSiblingIndex(), static_cast<int>(group->ChildCount()) - 1);
    }
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0), group);
    // A position in the middle shows that the moved cubes kept their order.
    EXPECT_EQ(group->GetChild(12345), cubes[12345]);
}
