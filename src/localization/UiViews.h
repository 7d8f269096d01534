#pragma once
// What the localisation components need of the UI widgets: a text to fill, a dropdown to list
// options in, a canvas to place a panel in and a rect whose pivot can be set. The UI's
// widgets provide these (directly or through a thin adapter component on the same object),
// so labels, the language dropdown and the tooltip do not depend on how widgets draw.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/reflect/FieldVisitor.h"

#include <functional>
#include <string>

namespace qv {

class ITextView {
public:
    static constexpr const char* kViewName = "Text";
    virtual ~ITextView() = default;
    virtual void SetText(const std::string& utf8) = 0;
    // fontFile is a path to a TrueType file; spacing is the renderer's extra character spacing.
    virtual void SetFont(const std::string& fontFile, float characterSpacing) = 0;
};

class IDropdownView {
public:
    static constexpr const char* kViewName = "Dropdown";
    virtual ~IDropdownView() = default;
    virtual void ClearOptions() = 0;
    virtual void AddOption(const std::string& utf8) = 0;
    // Selects an option without telling listeners; -1 selects none.
    virtual void SetValueWithoutNotify(int index) = 0;
    // fn receives the index the player picked.
    virtual void AddValueChangedListener(std::function<void(int)> fn) = 0;
};

class ICanvasView {
public:
    static constexpr const char* kViewName = "Canvas";
    virtual ~ICanvasView() = default;
    // Screen pixels to the canvas's local coordinates, through the canvas's camera.
    virtual Vec2 ScreenToLocal(Vec2 screen) const = 0;
    virtual Vec3 LocalToWorld(Vec2 local) const = 0;
};

class IRectView {
public:
    static constexpr const char* kViewName = "RectTransform";
    virtual ~IRectView() = default;
    virtual void SetPivot(Vec2 pivot) = 0;
};

// Weak handle to a component that provides the view I; empty once the component is gone.
template <class I> class ViewHandle : public HandleBase {
public:
    ViewHandle() = default;
    I* get() const { return dynamic_cast<I*>(raw()); }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Set(Object* o) { Reset(dynamic_cast<I*>(o) ? o : nullptr); }

    // The first live component of o that provides I.
    static Object* FindOn(SceneObject* o) {
        if (!o) {
            return nullptr;
        }
        for (auto& c : o->components()) {
            if (dynamic_cast<I*>(c.get()) && SceneObject::IsLive(c.get())) {
                return c.get();
            }
        }
        return nullptr;
    }
    // The first one on o or its parents, nearest first.
    static Object* FindInParents(SceneObject* o) {
        for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
            if (Object* found = FindOn(t->gameObject())) {
                return found;
            }
        }
        return nullptr;
    }
    static const HandleType& Type() {
        static const HandleType type{I::kViewName, &FindOn,
                                     [](Object* o) { return dynamic_cast<I*>(o) != nullptr; }};
        return type;
    }
};

// Scene files reference views by object path, like any other component field.
template <class I> void Visit(FieldVisitor& v, const char* name, ViewHandle<I>& h) {
    v.Value(name, h, ViewHandle<I>::Type());
}

} // namespace qv
