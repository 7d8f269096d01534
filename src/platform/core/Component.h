#pragma once
// Behaviour attached to a scene object, with the engine lifecycle: Awake when created, OnEnable,
// Start before the first Update, Update every frame, LateUpdate after all updates, OnDisable,
// OnDestroy. Fields that scenes author are declared once in Reflect.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <string>

namespace qv {

class FieldVisitor;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    const std::string& name() const override;
    SceneObject* gameObject() const { return owner_; }
    Transform& transform() const { return owner_->transform(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

    template <class T> T* GetComponent() const { return owner_->GetComponent<T>(); }

    // Runs fn after `delay` seconds of game time unless this component is destroyed first.
    void Invoke(std::function<void()> fn, float delay);
    void CancelInvoke();

    virtual void Reflect(FieldVisitor&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Only for components whose transform is watched (Transform::AddWatch): the object's world
    // placement changed.
    virtual void TransformMoved() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunStart();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroyQueued_ = false;
    int invokeGroup_ = 0;
};

// Declares a component's type name for the registry, the loader and the log.
#define QV_COMPONENT(Type)                                                                         \
public:                                                                                            \
    static constexpr const char* kTypeName = #Type;                                                \
    std::string typeName() const override {                                                        \
        return kTypeName;                                                                          \
    }

} // namespace qv
