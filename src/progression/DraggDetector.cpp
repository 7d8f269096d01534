#include "progression/DraggDetector.h"

#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"

namespace qv {

void DraggDetector::Reflect(FieldVisitor& v) {
    QV_FIELD(v, dragged);
}

void DraggDetector::OnPointerDown(PointerEventData&) {
    OnPress();
}

void DraggDetector::Update() {
    // A held mouse button counts as a touch, or a mouse drag would snap against itself.
    if (Input::touchCount() == 0 && !Input::GetMouseButton(0)) {
        dragged = false;
    }
}

} // namespace qv
