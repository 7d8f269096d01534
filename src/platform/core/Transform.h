#pragma once
// Placement of a scene object: local position, rotation and scale under an optional parent.
// World values are computed through the parent chain on every read, so they are always live.
#include "platform/core/Math.h"

#include <string_view>
#include <vector>

namespace qv {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject* gameObject() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Changed();
    }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = EulerToQuat(e);
        Changed();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }

    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    // Caches of world placement (the ray cast tree) watch the transforms they depend on: after
    // a change to a watched transform or to any of its parents, the components of each watched
    // transform below hear TransformMoved. Unwatched subtrees cost one test per change.
    void AddWatch();
    void RemoveWatch();

private:
    void Changed() {
        if (watchedBelow_ > 0) {
            NotifyMoved();
        }
    }
    void NotifyMoved();
    void AddToParentsWatch(int n);
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    int watched_ = 0;      // watches on this transform
    int watchedBelow_ = 0; // watches on this transform and everything below it
};

} // namespace qv
