/*
 * Owns the node tree through its roots and carries components from Awake to OnDestroy. Activate
 * enters a component in the update, late update and renderer lists and queues its Start; the frame
 * phases read those lists, and Deactivate or RetireComponent takes it out again. A component
 * stores its own list positions as slots, so leaving costs one write of null and the gaps are
 * closed later in one pass. Hooks may create, disable or destroy objects while a phase runs, which
 * is why loops here work on swapped batches, handles and indices.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/MeshRenderer.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {
// Past this many new renderers one walk of the tree orders the whole list faster than
// finding each one's place (a model opening registers tens of thousands at once).
constexpr std::size_t kMaxInsertedRenderers = 256;
// Renderers that came and went again while the list was not read, kept at most.
constexpr std::size_t kMaxArrivalGaps = 1024;
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Reads the last root afresh on each turn, so roots that an OnDestroy hook adds or removes
// meanwhile are accounted for. The hooks run while the scene's members still exist.
Scene::~Scene() {
    while (!roots_.Empty()) {
        DestroyNodeNow(roots_.Back());
    }
}

Node* Scene::CreateNode(std::string name) {
    return AddRoot(std::make_unique<Node>(std::move(name)));
}

// The scene is set on the whole tree before activity spreads, so a hook run by PropagateActivity
// already finds it. Returns null when such a hook destroyed the node.
Node* Scene::AddRoot(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    InsertRoot(std::move(node), roots_.Size());
    raw->SetSceneRecursive(this);
    const Handle<Node> alive(raw);
    raw->PropagateActivity(false);
    return alive.Get();
}

// Only links the node in: setting its scene and running its hooks is left to the caller.
void Scene::InsertRoot(std::unique_ptr<Node> node, std::size_t index) {
    node->parent_ = nullptr;
    roots_.Insert(index, std::move(node));
}

// For "Canvas/Panel" the slash is at 6: the head "Canvas" picks the root and "Panel" is searched
// below it. The first root with the head's name decides; a later root of the same name is not
// tried, even when the rest of the path is missing below the first.
Node* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (std::size_t i = 0; i < roots_.Size(); ++i) {
        Node* r = roots_.At(i);
        if (r->Name() == head) {
            return slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

// --- instantiation ---

std::unique_ptr<Node> Scene::CloneRecursive(const Node& original, CloneMap& map,
                                            std::vector<Component*>& cloned, Scene* scene) {
    std::unique_ptr<Node> copy = ObjectArena::Make<Node>(original, Node::SameName{});
    // Nodes and components both go into the map, so references to either kind can be redirected to
    // the copy.
    map.Add(&original, copy.get());
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    copy->components_.reserve(original.components_.size());
    for (const auto& c : original.components_) {
        // Attached without Node::Attach: the copy may already be in its scene, and no hook
        // runs before the whole tree is copied and remapped.
        std::unique_ptr<Component> clone = c->Clone();
        Component* added = clone.get();
        added->node_ = copy.get();
        copy->components_.push_back(std::move(clone));
        map.Add(c.get(), added);
        // Components without references to remap are left out, which keeps the second pass in
        // CloneInto short.
        if (added->HasRemapReferences()) {
            cloned.push_back(added);
        }
    }
    copy->children_.Reserve(original.children_.Size());
    for (std::size_t i = 0; i < original.children_.Size(); ++i) {
        // Templates are read once per copy, long after they were last touched.
        original.PrefetchChild(i + Node::kWalkAhead, 4096);
        copy->AdoptChild(CloneRecursive(*original.children_.At(i), map, cloned, scene),
                         copy->children_.Size());
    }
    // Set while copying rather than in a walk of its own: the tree is still in the cache.
    copy->scene_ = scene;
    return copy;
}

// Works in two passes. A component may refer to an object that the walk copies later, so
// references are remapped once the map holds the entire tree.
std::unique_ptr<Node> Scene::CloneInto(const Node& original, Scene* scene) {
    const ObjectArena arena;
    CloneMap map;
    std::vector<Component*> cloned;
    std::unique_ptr<Node> copy = CloneRecursive(original, map, cloned, scene);
    for (Component* c : cloned) {
        c->RemapReferences(map);
    }
    return copy;
}

// With no scene given and no PropagateActivity call, the copy stays dormant until something adds
// it to a scene.
std::unique_ptr<Node> Scene::CloneTree(const Node& original) {
    return CloneInto(original, nullptr);
}

// The copy takes the parent's scene, which may differ from this one. Activity spreads last, when
// the tree is remapped and linked in, so Awake can look up parents and siblings.
Node* Scene::Instantiate(const Node& original, Node* parent) {
    std::unique_ptr<Node> copy = CloneInto(original, parent != nullptr ? parent->scene_ : this);
    Node* raw = copy.get();
    if (parent != nullptr) {
        parent->AdoptChild(std::move(copy), parent->children_.Size());
        // The local transform was copied as it stood, but under the new parent it gives another
        // world transform.
        raw->MarkWorldDirty();
    } else {
        InsertRoot(std::move(copy), roots_.Size());
    }
    const Handle<Node> alive(raw);
    raw->PropagateActivity(false);
    return alive.Get();  // null when a hook of the copy destroyed it
}

// --- component activity ---

void Scene::Activate(Component* c) {
    // A hook may destroy its own component or node at once (a second global instance removing
    // itself from Awake); the handle tells when `c` is gone.
    const Survivor<Component> alive(c);
    // The flag is set before the call, so an Awake that leads back into Activate does not run a
    // second time.
    if (!c->awake_) {
        c->awake_ = true;
        c->Awake();
        // Awake may also have detached the node, made it inactive or asked for its destruction.
        // OnEnable is then skipped, but awake_ stays set, so a later activation goes straight to
        // OnEnable.
        if (!alive || c->node_ == nullptr || !c->node_->ActiveInHierarchy() || c->node_->destroyPending_) {
            return;
        }
    }
    // enabledCalled_ pairs each OnEnable with one OnDisable. It is set and the component
    // registered before the hook, so an OnEnable that disables its own component is undone
    // completely by Deactivate.
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Register(c);
        c->OnEnable();
        if (alive && !c->started_) {
            if (c->HasStart()) {
                // A component switched off and on before its Start is queued twice; RunStart skips
                // the second entry because started_ is set by then.
                pendingStart_.emplace_back(c);
            } else {
                // Without a Start there is nothing to wait for, and RunUpdate and RunLateUpdate
                // pass over components that are not started.
                c->started_ = true;
            }
        }
    }
}

void Scene::Deactivate(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Unregister(c);
        c->OnDisable();
    }
    // Tasks are stopped even if the component was not enabled, since they may have been started
    // without OnEnable having run.
    if (Scheduler* s = Scheduler::Current()) {
        s->StopAll(c);
    }
}

// A negative slot means "not in this list", so registering twice adds nothing. The slot must match
// the entry's index at all times, because Unregister writes to that index without searching.
void Scene::Register(Component* c) {
    if (c->HasUpdate() && c->updateSlot_ < 0) {
        c->updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
    }
    if (c->HasLateUpdate() && c->lateUpdateSlot_ < 0) {
        c->lateUpdateSlot_ = static_cast<int>(lateUpdateList_.size());
        lateUpdateList_.push_back(c);
    }
    // The exact type is compared, so classes derived from MeshRenderer stay out of the list. This
    // check is also what makes the static_casts from a component with a draw slot valid.
    if (c->drawSlot_ < 0 && typeid(*c) == typeid(MeshRenderer)) {
        // Both conditions must hold: with 1500 gaps among 2500 arrivals, 3000 exceeds 2500 and the
        // list is compacted to 1000. Requiring more than half to be gaps keeps the cost in
        // proportion to the registrations that caused it.
        if (arrivalGaps_ > kMaxArrivalGaps && 2 * arrivalGaps_ > renderers_.size() - settledRenderers_) {
            CompactArrivals();  // a scene nobody draws toggling its renderers
        }
        c->drawSlot_ = static_cast<int>(renderers_.size());
        renderers_.push_back(static_cast<MeshRenderer*>(c));
    }
}

// Entries are nulled, not erased: erasing would shift the slots of later components and upset a
// RunUpdate or RunLateUpdate loop that is under way.
void Scene::Unregister(Component* c) {
    if (c->updateSlot_ >= 0) {
        updateList_[static_cast<std::size_t>(c->updateSlot_)] = nullptr;
        c->updateSlot_ = -1;
    }
    if (c->lateUpdateSlot_ >= 0) {
        lateUpdateList_[static_cast<std::size_t>(c->lateUpdateSlot_)] = nullptr;
        c->lateUpdateSlot_ = -1;
    }
    if (c->drawSlot_ >= 0) {
        const auto slot = static_cast<std::size_t>(c->drawSlot_);
        // The gap is counted on the side of the settled boundary where it lies, as SettleRenderers
        // and Register each look at one of the two counts.
        renderers_[slot] = nullptr;
        (slot < settledRenderers_ ? rendererGaps_ : arrivalGaps_) += 1;
        c->drawSlot_ = -1;
    }
}

// Erasing keeps the order of enabling but shifts entries, so the slots are written again. It must
// not run inside an update loop, whose index would then point at another component.
void Scene::CompactLists() {
    std::erase(updateList_, nullptr);
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        updateList_[i]->updateSlot_ = static_cast<int>(i);
    }
    std::erase(lateUpdateList_, nullptr);
    for (std::size_t i = 0; i < lateUpdateList_.size(); ++i) {
        lateUpdateList_[i]->lateUpdateSlot_ = static_cast<int>(i);
    }
}

// Counts live entries, as the vector may still hold nulls from components that left since the last
// compaction.
std::size_t Scene::UpdateListSize() const {
    return static_cast<std::size_t>(
        std::count_if(updateList_.begin(), updateList_.end(), [](auto* c) { return c; }));
}

// --- the renderer list ---

const std::vector<MeshRenderer*>& Scene::EnabledRenderers() const {
    // The reference is to the live list: enabling, disabling or moving a renderer afterwards can
    // put nulls or unsorted entries in it until the next call.
    SettleRenderers();
    return renderers_;
}

// Moves settled entries to the arrivals and leaves gaps behind, so the next settling sorts them in
// again. Renderers already among the arrivals are left alone, since they have no place yet. The
// whole subtree is visited because its renderers move along with the node.
void Scene::Reposition(const Node& node) {
    if (renderers_.empty() || !node.activeSelf_) {
        return;  // nothing registered below an inactive node
    }
    for (const auto& c : node.components_) {
        if (c->drawSlot_ >= 0 && static_cast<std::size_t>(c->drawSlot_) < settledRenderers_) {
            renderers_[static_cast<std::size_t>(c->drawSlot_)] = nullptr;
            ++rendererGaps_;
            c->drawSlot_ = static_cast<int>(renderers_.size());
            renderers_.push_back(static_cast<MeshRenderer*>(c.get()));
        }
    }
    for (std::size_t i = 0; i < node.children_.Size(); ++i) {
        Reposition(*node.children_.At(i));
    }
}

// Slides the live arrivals down over their gaps, leaving the settled part and its gaps untouched.
// `kept` is never ahead of `i`, so no entry is overwritten before it was read.
void Scene::CompactArrivals() {
    std::size_t kept = settledRenderers_;
    for (std::size_t i = settledRenderers_; i < renderers_.size(); ++i) {
        if (MeshRenderer* r = renderers_[i]) {
            r->drawSlot_ = static_cast<int>(kept);
            renderers_[kept++] = r;
        }
    }
    renderers_.resize(kept);
    arrivalGaps_ = 0;
}

void Scene::SettleRenderers() const {
    if (settledRenderers_ == renderers_.size() && rendererGaps_ == 0) {
        return;
    }
    // Arrivals are set aside first, because the merge below cuts the list back to its settled
    // part. RebuildRendererOrder also expects them here.
    arrivals_.assign(renderers_.begin() + static_cast<std::ptrdiff_t>(settledRenderers_), renderers_.end());
    std::erase(arrivals_, nullptr);
    if (arrivals_.size() > kMaxInsertedRenderers) {
        RebuildRendererOrder();
        return;
    }
    renderers_.resize(settledRenderers_);
    // Settled entries keep their relative order whatever moved since: only the arrivals
    // were taken out of their places.
    auto first = std::find(renderers_.begin(), renderers_.end(), nullptr);
    // Entries before the first gap keep their index; slots need rewriting from this point on, or
    // from the first insertion if that comes earlier.
    std::size_t changedFrom = static_cast<std::size_t>(first - renderers_.begin());
    renderers_.erase(std::remove(first, renderers_.end(), nullptr), renderers_.end());
    if (!arrivals_.empty()) {
        const auto before = [this](const MeshRenderer* a, const MeshRenderer* b) { return TreeBefore(a, b); };
        std::sort(arrivals_.begin(), arrivals_.end(), before);
        // Arrivals in tree order land at non-decreasing places; inserted from the last one
        // back, every settled entry moves at most once.
        std::vector<std::size_t> places(arrivals_.size());
        auto from = renderers_.begin();
        for (std::size_t i = 0; i < arrivals_.size(); ++i) {
            // Each search starts where the last one ended, which is valid because the arrivals are
            // sorted. The places count settled entries only, before anything is inserted.
            from = std::upper_bound(from, renderers_.end(), arrivals_[i], before);
            places[i] = static_cast<std::size_t>(from - renderers_.begin());
        }
        std::size_t end = renderers_.size();
        renderers_.resize(end + arrivals_.size());
        // With A, C, F settled and B, D arriving, the places are 1 and 2. First F moves to index 4
        // and D goes to 3, then C moves to 2 and B goes to 1, giving A, B, C, D, F. The shift is i
        // + 1 because that many arrivals land before the moved block.
        for (std::size_t i = arrivals_.size(); i-- > 0;) {
            const std::size_t at = places[i];
            std::move_backward(renderers_.begin() + static_cast<std::ptrdiff_t>(at),
                               renderers_.begin() + static_cast<std::ptrdiff_t>(end),
                               renderers_.begin() + static_cast<std::ptrdiff_t>(end + i + 1));
            renderers_[at + i] = arrivals_[i];
            end = at;
        }
        changedFrom = std::min(changedFrom, places.front());
    }
    for (std::size_t i = changedFrom; i < renderers_.size(); ++i) {
        renderers_[i]->drawSlot_ = static_cast<int>(i);
    }
    arrivals_.clear();
    settledRenderers_ = renderers_.size();
    rendererGaps_ = 0;
    arrivalGaps_ = 0;
}

namespace {
constexpr int kUnplaced = -2;  // registered, found no place by the walk yet
}  // namespace

// Expects the live arrivals in arrivals_ and adds the settled renderers, so that it holds every
// registered one. Marking them kUnplaced lets the walk tell them from unregistered components (-1)
// and from those already placed (0 and up).
void Scene::RebuildRendererOrder() const {
    for (std::size_t i = 0; i < settledRenderers_; ++i) {
        if (renderers_[i] != nullptr) {
            arrivals_.push_back(renderers_[i]);
        }
    }
    for (MeshRenderer* r : arrivals_) {
        r->drawSlot_ = kUnplaced;
    }
    renderers_.clear();
    for (std::size_t i = 0; i < roots_.Size(); ++i) {
        CollectRegistered(*roots_.At(i));
    }
    // Registered renderers are on active nodes, so the walk found them all; one it missed
    // still gets a place, as its slot must stay valid for its removal.
    assert(renderers_.size() == arrivals_.size() && "a registered renderer is below an inactive node");
    for (MeshRenderer* r : arrivals_) {
        if (r->drawSlot_ == kUnplaced) {
            r->drawSlot_ = static_cast<int>(renderers_.size());
            renderers_.push_back(r);
        }
    }
    arrivals_.clear();
    settledRenderers_ = renderers_.size();
    rendererGaps_ = 0;
    arrivalGaps_ = 0;
}

// Appends in the same order that TreeBefore defines: a node's components, then its children. The
// two must agree, or lists settled by merging and by rebuilding would differ.
void Scene::CollectRegistered(const Node& node) const {
    if (!node.activeSelf_) {
        return;
    }
    for (const auto& c : node.components_) {
        if (c->drawSlot_ == kUnplaced) {
            c->drawSlot_ = static_cast<int>(renderers_.size());
            renderers_.push_back(static_cast<MeshRenderer*>(c.get()));
        }
    }
    for (std::size_t i = 0; i < node.children_.Size(); ++i) {
        CollectRegistered(*node.children_.At(i));
    }
}

bool Scene::TreeBefore(const MeshRenderer* a, const MeshRenderer* b) const {
    // A strict order: std::sort compares an element with itself (libc++ does, against its
    // pivot) and reads past the range when that comes out true.
    if (a == b) {
        return false;
    }
    const Node* nodeA = a->GetNode();
    const Node* nodeB = b->GetNode();
    if (nodeA == nodeB) {
        // On a shared node, whichever of the two is met first among the components comes first.
        for (const auto& c : nodeA->components_) {
            if (c.get() == a || c.get() == b) {
                return c.get() == a;
            }
        }
        return false;
    }
    // The paths run from the root down and are built in member vectors, which keep their capacity
    // across the many comparisons of a sort. Comparisons therefore must not overlap.
    const auto pathTo = [](const Node* n, std::vector<const Node*>& path) {
        path.clear();
        for (; n != nullptr; n = n->parent_) {
            path.push_back(n);
        }
        std::reverse(path.begin(), path.end());
    };
    pathTo(nodeA, pathA_);
    pathTo(nodeB, pathB_);
    std::size_t depth = 0;
    // Skips the common ancestors. For Root/A/X and Root/B it stops at depth 1, and A and B are
    // compared as children of Root; at depth 0 the nodes lie under different roots, and the root
    // list decides.
    while (depth < pathA_.size() && depth < pathB_.size() && pathA_[depth] == pathB_[depth]) {
        ++depth;
    }
    if (depth == pathA_.size() || depth == pathB_.size()) {
        return depth == pathA_.size();  // an ancestor's renderers come before its subtree's
    }
    const NodeList& siblings = depth == 0 ? roots_ : pathA_[depth - 1]->children_;
    return siblings.IndexOf(*pathA_[depth]) < siblings.IndexOf(*pathB_[depth]);
}

// --- frame phases ---

void Scene::RunStart() {
    // Start may enable further components; their Start runs in the same pass.
    for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
        // The batch is swapped out so that a Start can queue more without disturbing this loop.
        // What is still queued after 64 rounds waits for the next frame.
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStart_);
        for (const auto& h : batch) {
            Component* c = h.Get();
            // Checked again because an earlier Start in the batch may have destroyed or disabled
            // this component. A disabled one is dropped here and queued again when it is next
            // enabled.
            if (c != nullptr && c->enabledCalled_ && !c->started_) {
                c->started_ = true;
                c->Start();
            }
        }
    }
}

void Scene::RunUpdate() {
    CompactLists();
    // The count is fixed up front, so components enabled during the loop get their first Update
    // next frame. Access is by index because such an addition may reallocate the vector.
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c != nullptr && c->started_ && c->enabledCalled_) {
            c->Update();
        }
    }
}

// Does not compact: components that left since RunUpdate are null here and are skipped.
void Scene::RunLateUpdate() {
    const std::size_t n = lateUpdateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdateList_[i];
        if (c != nullptr && c->started_ && c->enabledCalled_) {
            c->LateUpdate();
        }
    }
}

// Inactive nodes are included, and components that are disabled but had their Awake still get the
// call. Those created during the calls are not in the snapshot.
void Scene::ForEachAwakeComponent(const std::function<void(Component&)>& call) {
    std::vector<Component*> all;
    for (std::size_t i = 0; i < roots_.Size(); ++i) {
        roots_.At(i)->GetComponentsInChildren<Component>(all, true);
    }
    // Handles: a call may destroy components.
    std::vector<Handle<Component>> handles(all.begin(), all.end());
    for (const auto& h : handles) {
        if (Component* c = h.Get(); c != nullptr && c->awake_) {
            call(*c);
        }
    }
}

void Scene::RunApplicationQuit() {
    ForEachAwakeComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::RunApplicationPause(bool paused) {
    ForEachAwakeComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

// --- destruction ---

void Scene::Destroy(Node* node) {
    // The flag keeps a node from being queued twice, and it also makes Activate stop after Awake
    // for a node that is about to go.
    if (node != nullptr && !node->destroyPending_) {
        node->destroyPending_ = true;
        pendingDestroyNodes_.emplace_back(node);
    }
}

void Scene::Destroy(Component* component) {
    if (component != nullptr) {
        pendingDestroyComponents_.emplace_back(component);
    }
}

void Scene::DestroyImmediate(Node* node) {
    if (node != nullptr) {
        DestroyNodeNow(node);
    }
}

void Scene::DestroyImmediate(Component* component) {
    if (component != nullptr) {
        DestroyComponentNow(component);
    }
}

void Scene::FlushDestroyed() {
    // OnDestroy may ask for more destruction; it is run in the same flush.
    for (int guard = 0; guard < 64 && (!pendingDestroyNodes_.empty() || !pendingDestroyComponents_.empty());
         ++guard) {
        // Components go before nodes in each round. Both queues are swapped out so that hooks can
        // add to them, and handles skip what an earlier destruction already took along. Requests
        // left after 64 rounds stay queued for the next flush.
        std::vector<Handle<Component>> components;
        components.swap(pendingDestroyComponents_);
        for (const auto& h : components) {
            if (Component* c = h.Get()) {
                DestroyComponentNow(c);
            }
        }
        std::vector<Handle<Node>> nodes;
        nodes.swap(pendingDestroyNodes_);
        for (const auto& h : nodes) {
            if (Node* n = h.Get()) {
                DestroyNodeNow(n);
            }
        }
    }
}

// Runs the hooks from the top down and frees nothing itself, so a parent's OnDestroy still finds
// its children in place.
void Scene::CallOnDestroy(Node* node) {
    for (std::size_t i = 0; i < node->components_.size(); ++i) {
        RetireComponent(node->components_[i].get());
    }
    for (std::size_t i = 0; i < node->children_.Size(); ++i) {
        CallOnDestroy(node->children_.At(i));
    }
}

// Hooks come first, while the node is still attached, then unlinking and freeing. A node that does
// not belong to this scene is removed without hooks.
void Scene::DestroyNodeNow(Node* node) {
    const Handle<Node> handle(node);
    node->destroyPending_ = true;
    if (node->scene_ == this) {
        CallOnDestroy(node);
    }
    if (!handle) {
        return;  // a hook destroyed it already
    }
    // The list holds plain pointers, so the entry must go before the node is freed.
    std::erase(persistentRoots_, node);
    // A node with neither parent nor scene belongs to someone else and is left as it is.
    if (node->parent_ != nullptr || node->scene_ != nullptr) {
        std::unique_ptr<Node> owned = node->DetachFromParent();
        owned->SetSceneRecursive(nullptr);
        owned.reset();
    }
}

// Each flag is cleared before its hook, so retiring a component again runs nothing twice.
// OnDestroy is called only for a component that had its Awake.
void Scene::RetireComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Unregister(c);
        c->OnDisable();
    }
    if (Scheduler* s = Scheduler::Current()) {
        s->StopAll(c);
    }
    if (c->awake_) {
        c->awake_ = false;
        c->OnDestroy();
    }
}

void Scene::DestroyComponentNow(Component* c) {
    Node* node = c->node_;
    RetireComponent(c);
    auto& list = node->components_;
    // Searched after the hooks have run, since they may have changed the list and with it the
    // component's position.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        list.Take(static_cast<std::size_t>(it - list.begin()));
    }
}

// --- reloads ---

void Scene::DontDestroyOnLoad(Node* node) {
    // Climbs to the root because ClearForReload compares roots only; keeping a child therefore
    // keeps its entire tree.
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    if (std::find(persistentRoots_.begin(), persistentRoots_.end(), node) == persistentRoots_.end()) {
        persistentRoots_.push_back(node);
    }
}

void Scene::ClearForReload() {
    // The roots are collected first, as destroying one changes roots_. Handles cover the case
    // where one root's hooks destroy another.
    std::vector<Handle<Node>> doomed;
    for (std::size_t i = 0; i < roots_.Size(); ++i) {
        Node* r = roots_.At(i);
        if (std::find(persistentRoots_.begin(), persistentRoots_.end(), r) == persistentRoots_.end()) {
            doomed.emplace_back(r);
        }
    }
    for (const auto& h : doomed) {
        if (Node* n = h.Get()) {
            DestroyNodeNow(n);
        }
    }
    pendingStart_.clear();
}

}  // namespace engine

namespace engine {

namespace {
// Falls back to the active scene of the current Runtime, and gives null when there is none.
Scene* SceneOf(Node* node) {
    if (node != nullptr && node->GetScene() != nullptr) {
        return node->GetScene();
    }
    Runtime* rt = Runtime::Current();
    return rt ? &rt->ActiveScene() : nullptr;
}
}  // namespace

// A node outside any scene is queued in the active one, so its removal still waits for the end of
// the frame.
void Destroy(Node* node) {
    if (Scene* s = SceneOf(node); s != nullptr && node != nullptr) {
        s->Destroy(node);
    }
}

void Destroy(Component* component) {
    if (component == nullptr) {
        return;
    }
    if (Scene* s = SceneOf(component->GetNode())) {
        s->Destroy(component);
    }
}

void DestroyImmediate(Node* node) {
    if (node == nullptr) {
        return;
    }
    // A child inside a template has a parent and passes this test; it is then cut out and freed
    // without hooks.
    if (node->GetScene() == nullptr && node->Parent() == nullptr) {
        return;  // a free-standing template is owned by whoever made it
    }
    if (Scene* s = SceneOf(node)) {
        s->DestroyImmediate(node);
    }
}

void DestroyImmediate(Component* component) {
    if (component == nullptr) {
        return;
    }
    if (Scene* s = SceneOf(component->GetNode())) {
        s->DestroyImmediate(component);
    }
}

// Under a parent outside any scene nothing is copied and the result is null; without a parent the
// copy becomes a root of the active scene.
Node* Instantiate(const Node& original, Node* parent) {
    Scene* s = parent ? parent->GetScene() : SceneOf(nullptr);
    return s ? s->Instantiate(original, parent) : nullptr;
}

void DontDestroyOnLoad(Node* node) {
    if (Scene* s = SceneOf(node)) {
        s->DontDestroyOnLoad(node);
    }
}

}  // namespace engine
