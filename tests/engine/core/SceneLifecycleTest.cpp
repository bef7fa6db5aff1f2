/*
 * Pins down when component hooks fire and how long nodes live, by driving a real runtime one step
 * at a time. Probe components append their hook names to one shared log, which the tests compare
 * with the exact sequence expected, clearing it between phases. Other tests follow handles, which
 * turn false once their object is destroyed, through deferred and immediate destruction, cloning,
 * scene reloads and a component that destroys its own node during Awake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Global, so entries outlive a test; the fixture clears it in SetUp, before the first node exists.
std::vector<std::string> gCalls;

class Probe final : public ComponentT<Probe> {
public:
    std::string tag = "p";
    void Awake() override { gCalls.push_back(tag + ".Awake"); }
    void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
    void Start() override { gCalls.push_back(tag + ".Start"); }
    void Update() override { gCalls.push_back(tag + ".Update"); }
    void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
    void OnApplicationQuit() override { gCalls.push_back(tag + ".Quit"); }
};

class Quiet final : public ComponentT<Quiet> {};

class Holder final : public ComponentT<Holder> {
public:
    Handle<Node> target;
    // Called on the copy after cloning: the handle still names the template's node until the map
    // translates it to the matching cloned one.
    void RemapReferences(const CloneMap& map) override { target = map.Map(target); }
};

struct SceneLifecycle : ::testing::Test {
    void SetUp() override { gCalls.clear(); }
    Runtime rt;
    // Bound from rt, so rt must stay declared above it. The tests keep using this reference across
    // scene loads.
    Scene& scene = rt.ActiveScene();
};

}  // namespace

TEST_F(SceneLifecycle, HooksRunInOrderAcrossFramesAndDeactivation) {
    Node* n = scene.CreateNode("n");
    n->AddComponent<Probe>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    // Start waits for the first step and runs just before the first Update; the second step adds
    // only an Update.
    rt.Step();
    rt.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));
    gCalls.clear();
    // Both SetActive calls fire their hook at once. The step between them adds nothing, and Start
    // is not repeated after reactivation.
    n->SetActive(false);
    rt.Step();
    n->SetActive(true);
    rt.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.Update"}));
    gCalls.clear();
    rt.Quit();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Quit"}));
}

TEST_F(SceneLifecycle, InactiveNodeDefersAwakeUntilActivated) {
    Node* parent = scene.CreateNode("parent");
    parent->SetActive(false);
    Node* child = parent->CreateChild("child");
    // The child's own flag was never cleared; the inactive parent alone holds back Awake, which
    // then runs inside the parent's SetActive(true).
    child->AddComponent<Probe>();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Node* n = scene.CreateNode("n");
    n->AddComponent<Probe>();
    Handle<Node> h(n);
    rt.Step();
    gCalls.clear();
    // Destroy only queues the node: the handle stays valid and the coming step still runs one
    // Update before OnDisable and OnDestroy.
    Destroy(n);
    EXPECT_TRUE(h);
    EXPECT_TRUE(gCalls.empty());
    rt.Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Update", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(SceneLifecycle, DestroyImmediateInvalidatesHandlesOfTheWholeSubtree) {
    Node* n = scene.CreateNode("n");
    Node* c = n->CreateChild("c");
    Handle<Component> comp(c->AddComponent<Quiet>());
    Handle<Node> hc(c);
    DestroyImmediate(n);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(comp);
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SceneLifecycle, InstantiateCopiesTreeRemapsInnerReferencesAndRunsAwake) {
    Node tmpl("model");
    Node* a = tmpl.CreateChild("a");
    Node* b = tmpl.CreateChild("b");
    b->SetActive(false);
    a->AddComponent<Holder>()->target = b;
    a->AddComponent<Probe>();
    EXPECT_TRUE(gCalls.empty());  // templates outside a scene run no hooks

    Node* copy = Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    ASSERT_EQ(copy->ChildCount(), 2u);
    EXPECT_EQ(copy->GetChild(1)->Name(), "b");
    EXPECT_FALSE(copy->GetChild(1)->ActiveSelf());
    // The target was b, child 1 of the template, so the copy's holder must point at the copy's own
    // child 1. The template's holder keeps pointing at b.
    EXPECT_EQ(copy->GetChild(0)->GetComponent<Holder>()->target.Get(), copy->GetChild(1));
    EXPECT_EQ(a->GetComponent<Holder>()->target.Get(), b);
}

TEST_F(SceneLifecycle, SiblingOrderAndParenting) {
    Node* root = scene.CreateNode("root");
    Node* x = root->CreateChild("x");
    Node* y = root->CreateChild("y");
    Node* z = root->CreateChild("z");
    // The order goes from x, y, z to y, z, x, and moving z to index 0 then gives z, y, x.
    x->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), y);
    EXPECT_EQ(x->GetSiblingIndex(), 2);
    z->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), z);

    root->SetLocalPosition({1, 2, 3});
    y->SetLocalPosition({1, 0, 0});
    Node* other = scene.CreateNode("other");
    // Passing true keeps the world position: (1,2,3) + (1,0,0) = (2,2,3), which becomes the local
    // position under other. Passing false keeps that local position instead, so back under root
    // the world position is (1,2,3) + (2,2,3) = (3,4,6).
    y->SetParent(other, true);
    EXPECT_EQ(y->Position(), Vec3(2, 2, 3));
    y->SetParent(root, false);
    EXPECT_EQ(y->Position(), Vec3(3, 4, 6));
    EXPECT_EQ(root->Find("y"), y);
}

TEST_F(SceneLifecycle, SceneReloadKeepsPersistentRoots) {
    int builds = 0;
    rt.RegisterScene("Game", [&](Scene& s) {
        ++builds;
        s.CreateNode("fresh")->AddComponent<Probe>()->tag = "fresh";
    });
    rt.LoadSceneNow("Game");
    Node* kept = scene.CreateNode("kept");
    DontDestroyOnLoad(kept);
    Handle<Node> fresh(scene.Find("fresh"));
    // Unlike LoadSceneNow, this takes effect during the next step. The second build makes a new
    // "fresh" node, so the old handle must be false although the name is found again.
    rt.LoadScene("Game");
    rt.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(fresh);
    EXPECT_NE(scene.Find("kept"), nullptr);
    EXPECT_NE(scene.Find("fresh"), nullptr);
}

namespace {

// A global-instance component that removes its whole node at once when one exists already.
class Single final : public ComponentT<Single> {
public:
    static inline Single* instance = nullptr;
    void Awake() override {
        if (instance != nullptr && instance != this) {
            // This destroys the component that is running, so the return must follow without
            // touching any member.
            DestroyImmediate(GetNode());
            return;
        }
        instance = this;
    }
    void OnDestroy() override {
        // A rejected duplicate is destroyed as well; without this test it would clear the pointer
        // to the surviving instance.
        if (instance == this) {
            instance = nullptr;
        }
    }
};

}  // namespace

TEST_F(SceneLifecycle, AwakeMayDestroyItsOwnNodeAtOnce) {
    Node* first = scene.CreateNode("first");
    ASSERT_NE(first->AddComponent<Single>(), nullptr);

    Node* second = scene.CreateNode("second");
    Handle<Node> secondHandle(second);
    second->AddComponent<Quiet>();
    // The new component was destroyed within its own Awake, so AddComponent returns null rather
    // than a dangling pointer. Callers must allow for that.
    EXPECT_EQ(second->AddComponent<Single>(), nullptr);
    EXPECT_FALSE(secondHandle);

    Node templ("template");
    templ.AddComponent<Single>();
    templ.CreateChild("child")->AddComponent<Probe>();
    // The template lies outside a scene, so its own Awake never ran and first is still the
    // instance. Each copy finds that instance and removes itself, also when parented under first,
    // which must end with no children.
    EXPECT_EQ(scene.Instantiate(templ), nullptr);
    EXPECT_EQ(scene.Instantiate(templ, first), nullptr);
    EXPECT_EQ(first->ChildCount(), 0u);
    EXPECT_EQ(Single::instance, first->GetComponent<Single>());
    rt.Step();
    DestroyImmediate(first);
    EXPECT_EQ(Single::instance, nullptr);
}
