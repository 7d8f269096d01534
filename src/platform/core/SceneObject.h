#pragma once
// An object of the scene graph: a transform, components and children, active or inactive.
// Its scene owns it; destruction is deferred to the end of the frame.
#include "platform/core/ComponentCast.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace qv {

class Component;
class Scene;

class SceneObject final : public Object {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    std::string typeName() const override { return "GameObject"; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // Path from the scene root, names joined by '/'.
    std::string path() const;

    int layer = 0;
    std::string tag;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the loader's registry); runs its lifecycle as usual.
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T> T* GetComponent() const {
        // The first live T stays the first until it stops being live (a dead or queued
        // component never comes back) or a component is added; the cache is cleared on every
        // change to the component list.
        const std::type_info* type = &typeid(T);
        for (LookupEntry& e : lookups_) {
            if (e.type == type) {
                if (!e.component || IsLive(e.component)) {
                    return static_cast<T*>(e.result);
                }
                e = FindFirst<T>(type);
                return static_cast<T*>(e.result);
            }
        }
        lookups_.push_back(FindFirst<T>(type));
        return static_cast<T*>(lookups_.back().result);
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get()); t && IsLive(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* c : transform_.children()) {
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject()->GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyQueued() const { return destroyQueued_; }

    // Whether a component counts for lookups (alive and not queued for destruction).
    static bool IsLive(const Component* c);

private:
    friend class Transform;
    friend class Scene;
    friend class Component;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (T* c : GetComponents<T>()) {
            out.push_back(c);
        }
        for (Transform* c : transform_.children()) {
            c->gameObject()->CollectInChildren<T>(out, includeInactive);
        }
    }

    struct LookupEntry {
        const std::type_info* type;
        Component* component; // the first live T, or null if there is none
        void* result;         // that component as a T*
    };
    template <class T> LookupEntry FindFirst(const std::type_info* type) const {
        for (auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get()); t && IsLive(c.get())) {
                return {type, c.get(), const_cast<void*>(static_cast<const void*>(t))};
            }
        }
        return {type, nullptr, nullptr};
    }

    void DetachFromParent();
    void AttachToParent();
    // The world placement changed (this transform or a parent moved); tells the components.
    void TransformMoved();
    std::vector<Transform*>& SiblingRoots();
    // Runs enable/disable callbacks after the hierarchy activity may have changed.
    void HierarchyActiveChanged(bool wasActive);
    void PropagateActivation(bool nowActive);

    std::string name_;
    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool destroyQueued_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent answers per asked class; cleared whenever components_ changes.
    mutable std::vector<LookupEntry> lookups_;
};

} // namespace qv
