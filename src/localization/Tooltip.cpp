/*
 * Keeps one panel, reached through a static handle, that is hidden on waking, then moved, filled
 * and activated by each Show call until Hide deactivates it. Show and Hide do nothing when the
 * handle yields no panel.
 */
#include "localization/Tooltip.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace qv {

void Tooltip::Awake() {
    // The panel that wakes last takes over the handle, so Show and Hide reach that one.
    instance = this;
    gameObject()->SetActive(false);
    if (!myCanvas) {
        myCanvas = gameObject()->GetComponentInParent<Canvas>();
    }
    if (!myCanvas) {
        Log::Error("Tooltip has no canvas among its parents", this);
    }
    if (!text) {
        Log::Error("Tooltip field 'text' is not set", this);
    }
}

void Tooltip::Show(const std::string& t, bool right, bool bottom) {
    if (Tooltip* tip = instance.get()) {
        tip->ShowAt(textFilter ? textFilter(t) : t, right, bottom);
    }
}

void Tooltip::ShowAt(const std::string& t, bool right, bool bottom) {
    Canvas* canvas = myCanvas.get();
    Text* label = text.get();
    if (!canvas || !label) {
        return; // reported when the panel was created
    }
    // The point goes from screen to canvas to world coordinates, so the panel need not be a direct
    // child of the canvas.
    pos = canvas->ScreenToCanvasPoint(Input::mousePosition());
    transform().SetPosition(canvas->transform().TransformPoint(Vec3(pos, 0.0f)));
    label->text = t;
    gameObject()->SetActive(true);
    if (auto* rect = GetComponent<RectTransform>()) {
        // The pivot sits at the pointer: (0, 1) hangs the panel to the right and below.
        rect->pivot = Vec2(right ? 0.0f : 1.0f, bottom ? 1.0f : 0.0f);
    }
}

void Tooltip::Hide() {
    if (Tooltip* tip = instance.get()) {
        tip->gameObject()->SetActive(false);
    }
}

} // namespace qv
