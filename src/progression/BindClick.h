#pragma once
// Scene buttons call their component's action through a weak handle, so a click that arrives
// after the component is gone does nothing.
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"

namespace qv {

template <class T, class R> void BindClick(Button* button, T* self, R (T::*action)()) {
    if (!button) {
        return;
    }
    Handle<T> weak(self);
    button->onClick.AddListener([weak, action] {
        if (T* t = weak.get()) {
            (t->*action)();
        }
    });
}

} // namespace qv
