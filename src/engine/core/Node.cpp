/*
 * Implements the node tree: sibling order, activity, transforms and components. A node is owned by
 * at most one list, its parent's children or its scene's roots, and moving it passes its
 * unique_ptr from one list to another. Setters mark the cached world matrices of the subtree
 * dirty, and the next read rebuilds them. A change of activity walks down the tree and has the
 * scene activate or deactivate each component; those hooks may change or destroy nodes, so the
 * walk checks its state again after each.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"

namespace engine {

namespace {

// Nodes store an index into this list, so tags are only appended, never removed or reordered.
std::vector<std::string>& Tags() {
    static std::vector<std::string> tags{"Untagged"};
    return tags;
}

}  // namespace

const std::string* Node::InternName(std::string name) {
    // Never destroyed: nodes may outlive statics. Guarded, as tools may build trees on
    // worker threads.
    static auto* names = new std::unordered_set<std::string>();
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    // An unordered_set keeps its elements in place when it rehashes, so the pointer stays valid,
    // and nodes of equal name share one string.
    return &*names->insert(std::move(name)).first;
}

Node::Node(std::string name) : name_(InternName(std::move(name))) {}

// Shares the interned pointer, which saves the lock and the lookup.
Node::Node(const Node& original, SameName) : name_(original.name_) {}

void Node::SetName(std::string name) {
    name_ = InternName(std::move(name));
}

Node::~Node() {
    // Children and components go with the node; their hooks ran in Scene::DestroyNodeNow
    // when the node was in a scene.
    children_.Clear();
    components_.clear();
}

const std::string& Node::Tag() const {
    return Tags()[tag_];
}

void Node::SetTag(std::string_view tag) {
    auto& tags = Tags();
    auto it = std::find(tags.begin(), tags.end(), tag);
    if (it == tags.end()) {
        tags.emplace_back(tag);
        it = tags.end() - 1;
    }
    tag_ = static_cast<std::uint16_t>(it - tags.begin());
}

// Null for a node with neither parent nor scene.
NodeList* Node::SiblingList() const {
    return parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
}

int Node::GetSiblingIndex() const {
    const NodeList* list = SiblingList();
    return list != nullptr ? static_cast<int>(list->IndexOf(*this)) : 0;
}

void Node::SetSiblingIndex(int index) {
    NodeList* list = SiblingList();
    if (list == nullptr) {
        return;
    }
    const auto from = list->IndexOf(*this);
    // Clamps both ends: among 4 siblings, -3 becomes 0 and 1 << 30 becomes 3. The list holds this
    // node, so Size() - 1 cannot wrap.
    const std::size_t to = std::min(static_cast<std::size_t>(std::max(index, 0)), list->Size() - 1);
    if (from == to) {
        return;
    }
    // Remove runs first, so `to` counts in the shortened list and is the final index: moving A to
    // 2 in A B C D gives B C D, then B C A D.
    list->Insert(to, list->Remove(*this));
    if (scene_ != nullptr) {
        scene_->Reposition(*this);
    }
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// The caller receives ownership and must place the node again or it is destroyed. scene_ keeps its
// old value here.
std::unique_ptr<Node> Node::DetachFromParent() {
    NodeList* list = SiblingList();
    assert(list != nullptr && "a node outside any scene must have a parent to be moved");
    std::unique_ptr<Node> self = list->Remove(*this);
    parent_ = nullptr;
    return self;
}

void Node::AdoptChild(std::unique_ptr<Node> child, std::size_t index) {
    child->parent_ = this;
    children_.Insert(index, std::move(child));
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (std::size_t i = 0; i < children_.Size(); ++i) {
        children_.At(i)->SetSceneRecursive(scene);
    }
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // A child given its current parent only moves to the end. A root given null takes the full
    // path below and is reinserted as the last root.
    if (parent == parent_ && parent != nullptr) {
        SetAsLastSibling();
        return;
    }
    assert(parent != this && (parent == nullptr || !parent->IsChildOf(this)));
    // World values and activity must be read before detaching, while the old parent chain still
    // applies.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = scene_ != nullptr && ActiveInHierarchy();
    Scene* const fromScene = scene_;
    Scene* targetScene = parent ? parent->scene_ : scene_;
    assert(targetScene != nullptr || parent != nullptr);

    std::unique_ptr<Node> self = DetachFromParent();
    if (parent != nullptr) {
        parent->AdoptChild(std::move(self), parent->children_.Size());
    } else {
        targetScene->InsertRoot(std::move(self), targetScene->roots_.Size());
    }
    if (scene_ != targetScene) {
        SetSceneRecursive(targetScene);
    }
    if (worldPositionStays) {
        const Quat parentRot = parent ? parent->Rotation() : Quat{1, 0, 0, 0};
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1.0f};
        // Solves world = parent * local for the local values. A world scale of 6 under a parent
        // scale of 2 gives a local scale of 3.
        localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
        localScale_ = worldScale / parentScale;
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    }
    // Needed even when the local values are kept, since the parent differs. Position() above
    // cleaned this node, so the mark does reach its descendants.
    MarkWorldDirty();
    if (wasActive && fromScene == scene_ && ActiveInHierarchy()) {
        scene_->Reposition(*this);  // no hook runs; the renderers below are elsewhere in the tree now
    } else {
        PropagateActivity(wasActive);
    }
}

Node* Node::CreateChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    Node* raw = child.get();
    AdoptChild(std::move(child), children_.Size());
    // A new child has no components yet, so no activity needs to be propagated.
    raw->SetSceneRecursive(scene_);
    return raw;
}

// Matches one path part per level: "Arm/Hand" finds the child Arm, then Hand under it. Only the
// first child of a matching name is searched, even if a later one of that name holds the rest.
Node* Node::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (std::size_t i = 0; i < children_.Size(); ++i) {
        Node* c = children_.At(i);
        if (*c->name_ == head) {
            return slash == std::string_view::npos ? c : c->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

// A node counts as a child of itself, which SetParent's assertion against cycles relies on.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->activeSelf_) {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // Must be read before the flag changes. Under an inactive ancestor both states are false, and
    // no hook runs.
    const bool wasActive = scene_ != nullptr && ActiveInHierarchy();
    activeSelf_ = active;
    PropagateActivity(wasActive);
}

void Node::PrefetchChild(std::size_t index, std::size_t maxBytes) const {
    // An index past the end is ignored, so a walk can ask ahead without its own check.
    if (index < children_.Size()) {
        PrefetchSubtree(children_.At(index), index + 1 < children_.Size() ? children_.At(index + 1) : nullptr,
                        maxBytes);
    }
}

// `wasActive` is the state before the change; the new one is worked out here, and equal states end
// the walk.
void Node::PropagateActivity(bool wasActive) {
    const bool nowActive = scene_ != nullptr && ActiveInHierarchy();
    if (wasActive == nowActive || scene_ == nullptr) {
        return;
    }
    // Index loops: hooks may add components or children while this runs, and may destroy
    // this node at once, which the handle tells.
    const Survivor<Node> alive(this);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (nowActive) {
            scene_->Activate(c);
        } else {
            scene_->Deactivate(c);
        }
        if (!alive || destroyPending_ || scene_ == nullptr || ActiveInHierarchy() != nowActive) {
            return;  // destroyed, or a hook changed the activity again and that change propagated
        }
    }
    for (std::size_t i = 0; i < children_.Size(); ++i) {
        // A freshly instantiated model is far larger than the cache, and waking it up visits
        // each node and its components right after the copy of the whole tree pushed them
        // out. The first part of a child's span holds the node and its components.
        PrefetchChild(i + kWalkAhead, 1024);
        Node* child = children_.At(i);
        // A child switched off itself was inactive before and stays so, hence its subtree is
        // skipped. Any other child shared this node's earlier state, so `wasActive` holds for it
        // too.
        if (child->activeSelf_) {
            child->PropagateActivity(wasActive);
            if (!alive || destroyPending_) {
                return;
            }
        }
    }
}

// --- transform ---

void Node::MarkWorldDirty() {
    // Invariant: every descendant of a dirty node is dirty too (a node is cleaned only after
    // all its ancestors), so a dirty node needs no walk.
    if (worldDirty_) {
        return;
    }
    // Several moves with no matrix read between them stop at the test above, so listeners hear
    // only the first.
    worldDirty_ = true;
    if (transformListeners_ > 0) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            components_[i]->OnTransformChanged();
        }
    }
    for (std::size_t i = 0; i < children_.Size(); ++i) {
        children_.At(i)->MarkWorldDirty();
    }
}

void Node::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void Node::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkWorldDirty();
}

void Node::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

const Mat4& Node::LocalToWorld() const {
    if (worldDirty_) {
        // A point is scaled, then rotated, then moved: with scale 2, no rotation and position
        // (5,0,0), (1,0,0) becomes (7,0,0). The parent call cleans the ancestors first, which
        // keeps the invariant of MarkWorldDirty.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

Mat4 Node::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 Node::Position() const {
    return Vec3(LocalToWorld()[3]);
}

// Multiplies the local rotations up the chain instead of reading the matrix, where scale is mixed
// in.
Quat Node::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

// A product per axis; it does not show the skew that a rotated child gets under an unevenly scaled
// parent.
Vec3 Node::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Node::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Node::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Node::TransformPoint(const Vec3& p) const {
    return Vec3(LocalToWorld() * Vec4(p, 1.0f));
}

Vec3 Node::InverseTransformPoint(const Vec3& p) const {
    return Vec3(WorldToLocal() * Vec4(p, 1.0f));
}

void Node::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    const Vec3 pos = Position();
    // Turns the offset from `point`: 90 degrees about y around the origin takes (0,0,1) to
    // (1,0,0). Rotation() below does not depend on position, so moving first is harmless.
    SetPosition(point + q * (pos - point));
    SetRotation(q * Rotation());
}

void Node::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - Position();
    // A target within about 1e-6 of the node gives no usable direction, so the rotation stays as
    // it was.
    if (glm::dot(dir, dir) > 1e-12f) {
        SetRotation(LookRotation(dir, up));
    }
}

// --- components ---

Component* Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    // The component is linked and stored before its hooks run, so they find it in place. On an
    // inactive node it waits for PropagateActivity.
    if (scene_ != nullptr && ActiveInHierarchy()) {
        const Handle<Component> alive(raw);
        scene_->Activate(raw);
        return alive.Get();  // null when its Awake destroyed it
    }
    return raw;
}

}  // namespace engine
