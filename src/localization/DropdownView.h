#pragma once
// What the language selection needs of a dropdown widget. The UI has no dropdown yet; the
// dropdown (or a thin adapter component on the same object) provides this view.
#include "platform/core/Component.h"

#include <functional>
#include <string>

namespace qv {

class IDropdownView {
public:
    virtual ~IDropdownView() = default;
    virtual void ClearOptions() = 0;
    virtual void AddOption(const std::string& utf8) = 0;
    // Selects an option without telling listeners; -1 selects none.
    virtual void SetValueWithoutNotify(int index) = 0;
    // fn receives the index the player picked.
    virtual void AddValueChangedListener(std::function<void(int)> fn) = 0;

    // The first live component of o that provides the view, as the component.
    static Component* FindOn(SceneObject* o) {
        for (auto& c : o->components()) {
            if (dynamic_cast<IDropdownView*>(c.get()) && SceneObject::IsLive(c.get())) {
                return c.get();
            }
        }
        return nullptr;
    }
};

} // namespace qv
