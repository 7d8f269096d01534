#pragma once
// Weak handle to an engine object. Reads as empty once the target is destroyed, so fields that
// point at other objects never dangle.
#include "platform/core/Object.h"

#include <memory>
#include <type_traits>

namespace qv {

class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(Object* o) { Reset(o); }
    Object* raw() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    void Reset(Object* o = nullptr) {
        ptr_ = o;
        token_ = o ? o->lifeToken() : nullptr;
    }

protected:
    Object* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

template <class T> class Handle : public HandleBase {
public:
    using Target = T;
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* t) : HandleBase(static_cast<Object*>(t)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& o) : HandleBase(static_cast<Object*>(o.get())) {}

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

} // namespace qv
