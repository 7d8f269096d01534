/*
 * Sizes a UI element from a reference rectangle while keeping the shape measured in Awake. Both
 * layout callbacks run Fit, which sets width and height together and raises rebuildOnceMore; the
 * next Update lowers that flag and requests another layout pass.
 */
#include "presentation/LayoutElementWithReference.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/RectTransform.h"

namespace qv {

void LayoutElementWithReference::Reflect(FieldVisitor& v) {
    QV_FIELD(v, reference);
}

void LayoutElementWithReference::Awake() {
    myRect = GetComponent<RectTransform>();
    const Vec2 size = myRect ? myRect->size() : Vec2(0.0f);
    if (size.x <= 0.0f || size.y <= 0.0f) {
        Log::Warning("LayoutElementWithReference on '" + gameObject()->name() +
                         "' has no designed size to keep the shape of",
                     this);
        // aspectRatio stays 0 here, which makes Fit return early and never divide by it.
        return;
    }
    aspectRatio = size.y / size.x;
}

void LayoutElementWithReference::Fit() {
    if (!myRect || !reference || aspectRatio <= 0.0f) {
        return;
    }
    const Vec2 ref = reference->size();
    if (ref.x <= 0.0f || ref.y <= 0.0f) {
        return;
    }
    // The largest width at which the element, at its shape, fits inside the reference.
    const float fitted = ref.y / ref.x > aspectRatio ? ref.x : ref.y / aspectRatio;
    // A 200 by 50 reference with aspectRatio 0.5 gives width 50 / 0.5 = 100 and height 50. When
    // the requested pass arrives at the same width, this test stops it from requesting yet
    // another.
    if (myRect->size().x == fitted) {
        return;
    }
    myRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, fitted);
    myRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, fitted * aspectRatio);
    rebuildOnceMore = true;
}

void LayoutElementWithReference::Update() {
    if (!rebuildOnceMore) {
        return;
    }
    rebuildOnceMore = false;
    RectTransform* parent = myRect ? myRect->parentRect() : nullptr;
    RectTransform* grandParent = parent ? parent->parentRect() : nullptr;
    LayoutRebuilder::MarkLayoutForRebuild(grandParent ? grandParent : parent);
}

} // namespace qv
