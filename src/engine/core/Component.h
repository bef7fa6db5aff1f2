#pragma once
// Components are the behaviour attached to nodes. Lifecycle, as the engine drives it:
//
//   created on a node that is active in the hierarchy of a scene:
//       Awake, then OnEnable (if enabled); Start runs before its first Update.
//   created on an inactive node, or on a node outside a scene (a template):
//       nothing until the node becomes active in a scene; then Awake, OnEnable, Start.
//   node deactivated:   OnDisable; every task and delayed call of the component ends.
//   node reactivated:   OnEnable (Awake and Start do not run again).
//   SetEnabled(false):  OnDisable only (tasks keep running, as they belong to the node's life).
//   destroyed:          OnDisable (if it was enabled and active), then OnDestroy (if it was awake).
//   application quit:   OnApplicationQuit on every awake component, before anything is destroyed.
//
// Per frame (see Runtime.h for the whole frame): Start of new components, Update, tasks and
// delayed calls, LateUpdate, rendering, end-of-frame tasks, deferred destruction.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Task.h"

namespace engine {

class Node;
class Scene;
class CloneMap;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Node* GetNode() const { return node_; }
    Node& node() const { return *node_; }
    Scene* GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on a node that is active in the hierarchy of a scene.
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return awake_; }

    // Frame-stepped tasks. The task runs at once up to its first wait.
    Coroutine StartCoroutine(Task task);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();

    // Calls `fn` once after `delay` seconds unless cancelled; `key` names the call so it can
    // be cancelled or queried (game code passes its member function, see InvokeMember).
    void Invoke(const std::string& key, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& key);
    void CancelInvoke();
    bool IsInvoking(const std::string& key) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // The application goes to the background (true; it may be ended there without another
    // word) or comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Called while the node has transform listeners (Node::AddTransformListener), when the
    // node's world transform goes from up to date to stale. Reading the node's LocalToWorld
    // makes it up to date again, so a listener that reads it hears of the next change.
    virtual void OnTransformChanged() {}

    // A copy of this component for a node being instantiated; see ComponentT.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a tree was cloned: point references to objects inside the template at their copies.
    virtual void RemapReferences(const CloneMap&) {}

    // Which per-frame hooks the concrete class overrides, so the scene calls only those.
    virtual bool HasUpdate() const = 0;
    virtual bool HasLateUpdate() const = 0;
    // Without a Start of its own a component counts as started once enabled, so the scene
    // need not queue it (models wake up hundreds of thousands of components at once).
    virtual bool HasStart() const { return true; }
    // Whether RemapReferences does anything, so cloning skips the others.
    virtual bool HasRemapReferences() const { return true; }

private:
    friend class Node;
    friend class Scene;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    int updateSlot_ = -1;         // position in the scene's update list
    int lateUpdateSlot_ = -1;
    int drawSlot_ = -1;  // position in the scene's renderer list (MeshRenderers only)
};

// Base for concrete components: supplies cloning by copy and detects overridden frame hooks.
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return ObjectArena::Make<Derived>(static_cast<const Derived&>(*this));
    }
    bool HasUpdate() const override {
        return !std::is_same_v<decltype(&Derived::Update), decltype(&Component::Update)>;
    }
    bool HasLateUpdate() const override {
        return !std::is_same_v<decltype(&Derived::LateUpdate), decltype(&Component::LateUpdate)>;
    }
    bool HasStart() const override {
        return !std::is_same_v<decltype(&Derived::Start), decltype(&Component::Start)>;
    }
    bool HasRemapReferences() const override {
        return !std::is_same_v<decltype(&Derived::RemapReferences), decltype(&Component::RemapReferences)>;
    }
};

}  // namespace engine
