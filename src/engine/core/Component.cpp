/*
 * Handles a component's enabled state, its tasks and delayed calls, and its cleanup on
 * destruction. Scheduled work is registered under the component's pointer, which is how it is
 * found and ended later. Without a current scheduler these calls do nothing or return an empty
 * result.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Scheduler* SchedulerOrNull() {
    return Scheduler::Current();
}
}  // namespace

// Only enabled_ is taken over. The node, the lifecycle flags and the list slots keep their
// defaults, so the copy starts unattached and not yet awake.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    if (Scheduler* s = SchedulerOrNull()) {
        // The scheduler knows this component by address, so its tasks and delayed calls must end
        // before the memory goes. A null key cancels every delayed call.
        s->StopAll(this);
        s->CancelInvoke(this, nullptr);
    }
    if (node_ != nullptr && node_->scene_ != nullptr) {
        node_->scene_->Unregister(this);
    }
}

Scene* Component::GetScene() const {
    return node_ ? node_->GetScene() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ != nullptr && node_->scene_ != nullptr && node_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Scene* scene = GetScene();
    // Outside an active hierarchy only the flag changes and no hook runs.
    if (scene == nullptr || !node_->ActiveInHierarchy()) {
        return;
    }
    if (enabled) {
        scene->Activate(this);
    } else if (enabledCalled_) {
        // Pairs OnDisable with an OnEnable that ran: a component that never got the one does not
        // get the other.
        enabledCalled_ = false;
        scene->Unregister(this);
        OnDisable();
    }
}

Coroutine Component::StartCoroutine(Task task) {
    Scheduler* s = SchedulerOrNull();
    if (s == nullptr || !IsActiveAndEnabled()) {
        // As on the original platform, a task cannot start on an inactive object.
        return {};
    }
    return s->Start(this, std::move(task));
}

void Component::StopCoroutine(const Coroutine& coroutine) {
    if (Scheduler* s = SchedulerOrNull()) {
        s->Stop(coroutine);
    }
}

void Component::StopAllCoroutines() {
    if (Scheduler* s = SchedulerOrNull()) {
        s->StopAll(this);
    }
}

void Component::Invoke(const std::string& key, float delay, std::function<void()> fn) {
    if (Scheduler* s = SchedulerOrNull()) {
        // The delay becomes a due time on the frame clock: 1.5 seconds asked for at 5 are due at
        // 6.5.
        s->Invoke(this, key, Time::Now() + static_cast<double>(delay), std::move(fn));
    }
}

void Component::CancelInvoke(const std::string& key) {
    if (Scheduler* s = SchedulerOrNull()) {
        s->CancelInvoke(this, &key);
    }
}

void Component::CancelInvoke() {
    if (Scheduler* s = SchedulerOrNull()) {
        s->CancelInvoke(this, nullptr);
    }
}

bool Component::IsInvoking(const std::string& key) const {
    Scheduler* s = SchedulerOrNull();
    return s != nullptr && s->IsInvoking(this, key);
}

}  // namespace engine
