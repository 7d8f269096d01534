#pragma once
// Field reflection: a component lists its authored fields once in Reflect(FieldVisitor&), and
// the scene loader, the cloner and the state dump all read or write them through a visitor.
//
//   void Reflect(FieldVisitor& v) override { QV_FIELD(v, speed); QV_FIELD(v, target); }
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <string>
#include <type_traits>
#include <vector>

namespace qv {

class SceneObject;

// What a handle field may point at: the object itself or one of its components.
struct HandleType {
    const char* name;
    // Picks the target out of a referenced object (the object, or its component of the type).
    Object* (*fromObject)(SceneObject*);
    // Whether an object already found is of the handle's type.
    bool (*accepts)(Object*);
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual bool reading() const = 0;

    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vec2& v) = 0;
    virtual void Value(const char* name, Vec3& v) = 0;
    virtual void Value(const char* name, Vec4& v) = 0;
    virtual void Value(const char* name, Quat& v) = 0;
    virtual void Value(const char* name, HandleBase& h, const HandleType& type) = 0;

    // Composite values. Begin* returns false when there is nothing to visit (a reader whose
    // data lacks the field); then End* is not called. For arrays, size is the current size on
    // entry and the size to use on return.
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    virtual bool BeginArray(const char* name, size_t& size) = 0;
    virtual void EndArray() = 0;

    // A reader's value was well-formed but names nothing usable (an unknown mesh, say); readers
    // report it like any other bad field, writers ignore it.
    virtual void Reject(const char* name, const std::string& why) {
        (void)name;
        (void)why;
    }
};

template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> const HandleType& HandleTypeOf();

template <class T> void Visit(FieldVisitor& v, const char* name, T& x) {
    if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(x);
        v.Value(name, i);
        x = static_cast<T>(i);
    } else if constexpr (IsHandle<T>::value) {
        v.Value(name, x, HandleTypeOf<typename T::Target>());
    } else if constexpr (IsVector<T>::value) {
        size_t n = x.size();
        if (v.BeginArray(name, n)) {
            if (v.reading()) {
                x.resize(n);
            }
            for (size_t i = 0; i < n && i < x.size(); ++i) {
                if constexpr (std::is_same_v<typename T::value_type, bool>) {
                    bool b = x[i];
                    v.Value(nullptr, b);
                    x[i] = b;
                } else {
                    Visit(v, nullptr, x[i]);
                }
            }
            v.EndArray();
        }
    } else if constexpr (requires(T & r, FieldVisitor & fv) { r.Reflect(fv); }) {
        if (v.BeginRecord(name)) {
            x.Reflect(v);
            v.EndRecord();
        }
    } else {
        v.Value(name, x);
    }
}

#define QV_FIELD(visitor, field) ::qv::Visit(visitor, #field, field)

} // namespace qv

#include "platform/core/SceneObject.h"

namespace qv {

template <class T> const HandleType& HandleTypeOf() {
    static const HandleType type{[] {
                                     if constexpr (std::is_same_v<T, SceneObject>) {
                                         return "GameObject";
                                     } else if constexpr (requires { T::kTypeName; }) {
                                         return T::kTypeName;
                                     } else {
                                         return "Component";
                                     }
                                 }(),
                                 [](SceneObject* o) -> Object* {
                                     if constexpr (std::is_same_v<T, SceneObject>) {
                                         return o;
                                     } else {
                                         return o ? o->GetComponent<T>() : nullptr;
                                     }
                                 },
                                 [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
    return type;
}

} // namespace qv
