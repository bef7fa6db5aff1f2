#pragma once
// A scene node: name, tag, activity, a place in the hierarchy (parent and ordered children),
// a transform and its components. A node owns its children and its components.
#include <algorithm>
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Math.h"
#include "engine/core/NodeList.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;

// dynamic_cast, with a shortcut for final classes: their objects are of exactly that type,
// so comparing the dynamic type is enough. Most components are final, and the cast runs for
// every component looked at by every GetComponent call.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_final_v<T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return *name_; }
    void SetName(std::string name);
    const std::string& Tag() const;
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return Tag() == tag; }

    // --- hierarchy ---
    Node* Parent() const { return parent_; }
    Scene* GetScene() const { return scene_; }
    std::size_t ChildCount() const { return children_.Size(); }
    Node* GetChild(std::size_t index) const { return children_.At(index); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Moves this node under `parent` (nullptr: a root of the scene it is in) as its last child.
    // With worldPositionStays the world placement is kept; otherwise the local values are.
    void SetParent(Node* parent, bool worldPositionStays = true);
    // Creates a new last child (active, identity transform).
    Node* CreateChild(std::string name);
    // A direct child by name, or a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;

    // --- activity ---
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- transform ---
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Up() const { return Rotation() * kUp; }
    Vec3 Right() const { return Rotation() * kRight; }
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
    // Rotates about a world-space axis through a world-space point.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& up = kUp);
    // Counted requests for OnTransformChanged on this node's components (colliders use it
    // to learn of moves without polling). Each Add needs a matching Remove.
    void AddTransformListener() {
        assert(transformListeners_ < 255 && "too many transform listeners on one node");
        ++transformListeners_;
    }
    void RemoveTransformListener() { --transformListeners_; }

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* Attach(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // Depth first, this node first; inactive nodes only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (std::size_t i = 0; i < children_.Size(); ++i) {
            if (T* t = children_.At(i)->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get())) {
                out.push_back(t);
            }
        }
        for (std::size_t i = 0; i < children_.Size(); ++i) {
            children_.At(i)->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n != nullptr; n = n->parent_) {
            if (T* t = n->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const ComponentList& Components() const { return components_; }

    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    friend class Component;
    friend class NodeList;
    friend class ObjectArena;

    void MarkWorldDirty();
    void SetSceneRecursive(Scene* scene);
    // The children of its parent, or the roots of its scene.
    NodeList* SiblingList() const;
    std::unique_ptr<Node> DetachFromParent();
    void AdoptChild(std::unique_ptr<Node> child, std::size_t index);
    // Runs enable/disable hooks for every component below this node whose state changed.
    void PropagateActivity(bool wasActive);
    // Walks of large trees ask for the child this many places ahead (PrefetchSubtree).
    static constexpr std::size_t kWalkAhead = 2;
    void PrefetchChild(std::size_t index, std::size_t maxBytes) const;

    // Names are interned (a model repeats "cube", "faces", "top" tens of thousands of
    // times): a node holds a pointer into the process-wide name table, which only grows.
    static const std::string* InternName(std::string name);
    struct SameName {};
    Node(const Node& original, SameName);

    const std::string* name_;
    // Packed into one word: a model has hundreds of thousands of nodes.
    std::uint32_t listSlot_ = 0;  // kept by the NodeList that holds this node
    std::uint16_t tag_ = 0;       // index into the interned tag table; 0 is "Untagged"
    std::uint8_t transformListeners_ = 0;
    bool activeSelf_ : 1 = true;
    bool destroyPending_ : 1 = false;
    mutable bool worldDirty_ : 1 = true;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Mat4 localToWorld_{1.0f};
    NodeList children_;
    ComponentList components_;
};

// A hint ahead of a walk that visits `node` soon: asks the memory system for the node and
// for what lies after it up to `next` (normally its next sibling), at most `maxBytes`.
// Instantiated trees are placed in memory in walk order (ObjectArena), so that span holds
// the node's components and its subtree; a walk over a large model otherwise waits on
// every node and component in turn. Changes nothing, whatever the two nodes are.
inline void PrefetchSubtree(const Node* node, const Node* next, std::size_t maxBytes) {
    if (node == nullptr) {
        return;
    }
    const auto* begin = reinterpret_cast<const char*>(node);
    const auto* end = reinterpret_cast<const char*>(next);
    const std::size_t span = next != nullptr && end > begin
                                 ? std::min(static_cast<std::size_t>(end - begin), maxBytes)
                                 : sizeof(Node);
    constexpr std::size_t kLine = 64;
    for (std::size_t at = 0; at < span; at += kLine) {
        __builtin_prefetch(begin + at);
    }
}

// Switches a node on or off through a handle that may no longer point at one.
inline void SetActive(const Handle<Node>& node, bool active) {
    if (Node* n = node.Get()) {
        n->SetActive(active);
    }
}

}  // namespace engine
