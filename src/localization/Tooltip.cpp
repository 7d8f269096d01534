#include "localization/Tooltip.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace qv {

void Tooltip::Awake() {
    instance = this;
    gameObject()->SetActive(false);
    if (!myCanvas) {
        myCanvas.Set(ViewHandle<ICanvasView>::FindInParents(gameObject()));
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
        tip->ShowAt(t, right, bottom);
    }
}

void Tooltip::ShowAt(const std::string& t, bool right, bool bottom) {
    ICanvasView* canvas = myCanvas.get();
    ITextView* label = text.get();
    if (!canvas || !label) {
        return; // reported when the panel was created
    }
    pos = canvas->ScreenToLocal(Input::mousePosition());
    transform().SetPosition(canvas->LocalToWorld(pos));
    label->SetText(t);
    gameObject()->SetActive(true);
    ViewHandle<IRectView> rect;
    rect.Set(ViewHandle<IRectView>::FindOn(gameObject()));
    if (rect) {
        // Pivot (0, 1) puts the panel's top left corner at the pointer.
        rect->SetPivot(Vec2(right ? 0.0f : 1.0f, bottom ? 1.0f : 0.0f));
    }
}

void Tooltip::Hide() {
    if (Tooltip* tip = instance.get()) {
        tip->gameObject()->SetActive(false);
    }
}

} // namespace qv
