/*
 * Keeps a scene object's place in the hierarchy and the activation of its components in step. An
 * object counts as active when it and its ancestors have activeSelf_ set, which is computed on
 * demand by walking up. Changes therefore compare the state before and after, and callbacks are
 * propagated only when the result differs. While the scene is suspended no activation callbacks
 * run from here, and Scene::Activate makes up for the awakes later.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace qv {

SceneObject::SceneObject(Scene* scene, std::string name)
    : name_(std::move(name)), scene_(scene), transform_(this) {}

SceneObject::~SceneObject() {
    MarkDead();
}

bool SceneObject::IsLive(const Component* c) {
    return c->alive() && !c->destroyQueued_;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        p = t->gameObject()->name() + "/" + p;
    }
    return p;
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject()->activeSelf_) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    // Taken before the flag changes; under an inactive parent it is false both times, so nothing
    // is propagated.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    HierarchyActiveChanged(wasActive);
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    lookups_.clear();
    scene_->RegisterComponent(raw);
    if (!scene_->suspended() && activeInHierarchy()) {
        raw->RunAwake();
        // Awake may destroy, disable or deactivate its own component, so each is checked again.
        if (raw->alive() && raw->enabled_ && activeInHierarchy()) {
            raw->RunEnable();
        }
    }
    return raw;
}

// Removes the list entry only; parent_ is left for the caller to change.
void SceneObject::DetachFromParent() {
    auto& list = transform_.parent_ ? transform_.parent_->children_ : scene_->roots_;
    list.erase(std::remove(list.begin(), list.end(), &transform_), list.end());
}

void SceneObject::TransformMoved() {
    for (auto& c : components_) {
        if (c->alive()) {
            c->TransformMoved();
        }
    }
}

// Expects parent_ to be set already and the transform to be in no list, as DetachFromParent leaves
// it.
void SceneObject::AttachToParent() {
    if (transform_.parent_) {
        SceneObject* p = transform_.parent_->gameObject();
        if (p->scene_ != scene_) {
            // Also sets scene_ to the parent's scene, which the lines below rely on.
            scene_->MoveRootTo(this, *p->scene_);
            // MoveRootTo added us to the target's roots; we belong under the parent instead.
            auto& roots = scene_->roots_;
            roots.erase(std::remove(roots.begin(), roots.end(), &transform_), roots.end());
        }
        transform_.parent_->children_.push_back(&transform_);
    } else {
        scene_->roots_.push_back(&transform_);
    }
}

std::vector<Transform*>& SceneObject::SiblingRoots() {
    return scene_->roots_;
}

void SceneObject::HierarchyActiveChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now != wasActive && !scene_->suspended()) {
        PropagateActivation(now);
    }
}

void SceneObject::PropagateActivation(bool nowActive) {
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive() || c->destroyQueued_) {
            continue;
        }
        if (nowActive) {
            c->RunAwake();
            if (c->enabled_ && activeInHierarchy()) {
                c->RunEnable();
            }
        } else {
            c->RunDisable();
        }
    }
    // A copy, since a callback may add or reparent children while the loop runs.
    const auto children = transform_.children_;
    for (Transform* child : children) {
        // A child switched off itself was inactive before and stays so, whatever its parent does.
        if (child->gameObject()->activeSelf_) {
            child->gameObject()->PropagateActivation(nowActive);
        }
    }
}

} // namespace qv
