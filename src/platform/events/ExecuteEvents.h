#pragma once
// Finding and calling pointer handlers. A handler is an enabled component on an active object
// that implements one of the interfaces of platform/input/PointerEvents.h.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

#include <utility>
#include <vector>

namespace qv {

class ExecuteEvents {
public:
    // Whether the object carries a handler of interface I.
    template <class I> static bool HasHandler(const SceneObject* o) {
        if (!o) {
            return false;
        }
        for (const auto& c : o->components()) {
            if (Usable(c.get()) && ComponentCast<I>(c.get())) {
                return true;
            }
        }
        return false;
    }

    // The first object from `o` up through its parents that handles I, or null.
    template <class I> static SceneObject* GetEventHandler(SceneObject* o) {
        for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
            if (HasHandler<I>(t->gameObject())) {
                return t->gameObject();
            }
        }
        return nullptr;
    }

    // Calls fn(handler) on every handler of I on the object, in component order; true if any.
    template <class I, class Fn> static bool Execute(SceneObject* o, Fn&& fn) {
        if (!o) {
            return false;
        }
        // Collected first: a handler may add or remove components while we call the others.
        std::vector<std::pair<Handle<Component>, I*>> handlers;
        for (const auto& c : o->components()) {
            if (I* i = Usable(c.get()) ? ComponentCast<I>(c.get()) : nullptr) {
                handlers.emplace_back(Handle<Component>(c.get()), i);
            }
        }
        for (auto& [h, i] : handlers) {
            if (h && Usable(h.get())) {
                fn(*i);
            }
        }
        return !handlers.empty();
    }

    // Execute on the first handling object from `o` upwards; returns that object, or null.
    template <class I, class Fn> static SceneObject* ExecuteHierarchy(SceneObject* o, Fn&& fn) {
        SceneObject* target = GetEventHandler<I>(o);
        if (target) {
            Execute<I>(target, std::forward<Fn>(fn));
        }
        return target;
    }

private:
    static bool Usable(const Component* c) {
        return c && SceneObject::IsLive(c) && c->isActiveAndEnabled();
    }
};

} // namespace qv
