#pragma once
// The scene: its root nodes, the per-frame lists of components, deferred destruction and
// instantiation of template trees.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class MeshRenderer;

// Maps objects of a template tree to their copies during Instantiate. Indexed by the
// originals' registry slots: every original is alive while the map is used, so a slot names
// exactly one of them, and a lookup is one array access (trees have hundreds of thousands
// of objects; a hash map was most of the cost of instantiating them). The array covers only
// the span of slots the tree uses, growing by doubling in either direction.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) {
        const std::size_t slot = original->Id().index;
        if (copies_.empty()) {
            base_ = slot;
        } else if (slot < base_) {
            const std::size_t grow = std::max(base_ - slot, copies_.size());
            const std::size_t newBase = base_ > grow ? base_ - grow : 0;
            copies_.insert(copies_.begin(), base_ - newBase, nullptr);
            base_ = newBase;
        }
        const std::size_t at = slot - base_;
        if (at >= copies_.size()) {
            copies_.resize(std::max(at + 1, copies_.size() * 2), nullptr);
        }
        copies_[at] = copy;
    }
    // The copy of `original` when it was part of the cloned tree, else `original` itself.
    template <class T>
    T* Map(T* original) const {
        if (original == nullptr) {
            return nullptr;
        }
        const std::size_t slot = original->Id().index;
        Object* copy = slot >= base_ && slot - base_ < copies_.size() ? copies_[slot - base_] : nullptr;
        return copy == nullptr ? original : static_cast<T*>(copy);
    }
    template <class T>
    Handle<T> Map(const Handle<T>& original) const {
        return Handle<T>(Map(original.Get()));
    }

private:
    std::size_t base_ = 0;  // slot of copies_[0]
    std::vector<Object*> copies_;
};

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Node* CreateNode(std::string name);
    // Takes a node made outside any scene (for example a loaded asset) as a new root.
    Node* AddRoot(std::unique_ptr<Node> node);
    std::size_t RootCount() const { return roots_.Size(); }
    Node* GetRoot(std::size_t index) const { return roots_.At(index); }
    // A root by name, or a path below it ("Canvas/Panel").
    Node* Find(std::string_view path) const;

    // Copies `original` (which may be a template outside any scene) with all its nodes and
    // components, under `parent` (nullptr: a new root). Awake and OnEnable of the copies run
    // before this returns.
    Node* Instantiate(const Node& original, Node* parent = nullptr);
    // Copies a tree without adding it to a scene (for templates made from templates).
    static std::unique_ptr<Node> CloneTree(const Node& original);

    // Deferred: takes effect at the end of the frame.
    void Destroy(Node* node);
    void Destroy(Component* component);
    void DestroyImmediate(Node* node);
    void DestroyImmediate(Component* component);
    // Runs the destruction requested so far (the Runtime calls it at the end of each frame).
    void FlushDestroyed();

    // Keeps a root node (and its subtree) alive across scene reloads.
    void DontDestroyOnLoad(Node* node);
    // Destroys every root that is not kept across reloads, at once.
    void ClearForReload();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (std::size_t i = 0; i < roots_.Size(); ++i) {
            if (T* t = roots_.At(i)->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (std::size_t i = 0; i < roots_.Size(); ++i) {
            roots_.At(i)->GetComponentsInChildren<T>(out, includeInactive);
        }
        return out;
    }

    // Frame phases (called by the Runtime).
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunApplicationQuit();
    void RunApplicationPause(bool paused);

    std::size_t UpdateListSize() const;

    // Every enabled MeshRenderer on a node active in this scene, in the order of a walk of
    // the tree: roots and siblings in order, a node's components before its children. The
    // scene keeps it as renderers come and go, so drawing a frame does not walk the tree.
    const std::vector<MeshRenderer*>& EnabledRenderers() const;

private:
    friend class Node;
    friend class Component;

    void Activate(Component* c);  // Awake (once), OnEnable, schedule Start
    void ForEachAwakeComponent(const std::function<void(Component&)>& call);
    void Deactivate(Component* c);       // OnDisable, stop tasks
    void RetireComponent(Component* c);  // OnDisable, stop tasks, OnDestroy
    void Register(Component* c);
    void Unregister(Component* c);
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* component);
    void CallOnDestroy(Node* node);
    void InsertRoot(std::unique_ptr<Node> node, std::size_t index);
    // The copies are placed in `scene` (their hooks run later, in PropagateActivity).
    static std::unique_ptr<Node> CloneRecursive(const Node& original, CloneMap& map,
                                                std::vector<Component*>& cloned, Scene* scene);
    static std::unique_ptr<Node> CloneInto(const Node& original, Scene* scene);
    void CompactLists();
    // The registered renderers below `node`, which moved among its siblings or to another
    // parent, take their places in the renderer list again.
    void Reposition(const Node& node);
    // Puts the renderers registered since the last call in their places and drops the gaps.
    void SettleRenderers() const;
    void CompactArrivals();
    void RebuildRendererOrder() const;
    void CollectRegistered(const Node& node) const;
    bool TreeBefore(const MeshRenderer* a, const MeshRenderer* b) const;

    std::string name_;
    NodeList roots_;
    std::vector<Node*> persistentRoots_;
    std::vector<Component*> updateList_;  // null entries are removed lazily
    std::vector<Component*> lateUpdateList_;
    // The renderer list: [0, settledRenderers_) in tree order with null gaps for renderers
    // that left, then the renderers registered since, in no order. Settled when read.
    mutable std::vector<MeshRenderer*> renderers_;
    mutable std::size_t settledRenderers_ = 0;
    mutable std::size_t rendererGaps_ = 0;  // null entries among the settled ones
    mutable std::size_t arrivalGaps_ = 0;   // and among the arrivals
    mutable std::vector<MeshRenderer*> arrivals_;
    mutable std::vector<const Node*> pathA_;
    mutable std::vector<const Node*> pathB_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Node>> pendingDestroyNodes_;
    std::vector<Handle<Component>> pendingDestroyComponents_;
    bool iterating_ = false;
};

}  // namespace engine

namespace engine {

// Shorthands on the node's own scene (or the active scene of the running Runtime).
void Destroy(Node* node);
void Destroy(Component* component);
void DestroyImmediate(Node* node);
void DestroyImmediate(Component* component);
Node* Instantiate(const Node& original, Node* parent = nullptr);
void DontDestroyOnLoad(Node* node);

}  // namespace engine
