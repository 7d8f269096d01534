/*
 * Guards the lifecycle callbacks with flags, so that Awake and Start run once and OnEnable and
 * OnDisable alternate. Timers are handed to the current Engine, and without one they are dropped.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace qv {

namespace {
const std::string kNoName;
}

const std::string& Component::name() const {
    return owner_ ? owner_->name() : kNoName;
}

void Component::SetEnabled(bool e) {
    if (e == enabled_) {
        return;
    }
    enabled_ = e;
    // Without an owner, in a suspended scene or under an inactive object, only the flag changes.
    if (!owner_ || owner_->scene()->suspended() || !owner_->activeInHierarchy()) {
        return;
    }
    if (e) {
        RunAwake();
        RunEnable();
    } else {
        RunDisable();
    }
}

void Component::Invoke(std::function<void()> fn, float delay) {
    if (Engine* e = Engine::current()) {
        e->Schedule(this, invokeGroup_, delay, std::move(fn));
    }
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::current()) {
        e->CancelSchedule(this, invokeGroup_);
    }
}

void Component::RunAwake() {
    if (!awoken_) {
        // Set before the call, so that Awake cannot be entered again from within itself.
        awoken_ = true;
        Awake();
    }
}

void Component::RunEnable() {
    if (!enabledCalled_ && alive()) {
        enabledCalled_ = true;
        OnEnable();
        // Start is queued, not called; started_ makes a second queue entry harmless.
        if (!started_) {
            owner_->scene()->pendingStart_.push_back(this);
        }
    }
}

void Component::RunDisable() {
    if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::RunStart() {
    if (!started_) {
        started_ = true;
        Start();
    }
}

} // namespace qv
