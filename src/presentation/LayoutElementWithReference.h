#pragma once
// Keeps a UI element at its designed aspect ratio, as large as fits inside a reference
// rectangle. Takes part in the layout pass; after a change it asks the enclosing layout (its
// parent's parent) to run once more so that the new size is taken into account.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/LayoutRebuilder.h"

namespace qv {

class RectTransform;

class LayoutElementWithReference : public Component, public ILayoutController {
    QV_COMPONENT(LayoutElementWithReference)
public:
    Handle<RectTransform> reference;
    float aspectRatio = 0.0f; // own height / own width, as designed
    RectTransform* myRect = nullptr;
    bool rebuildOnceMore = false;

    void Reflect(FieldVisitor& v) override;
    void SetLayoutHorizontal() override { Fit(); }
    void SetLayoutVertical() override { Fit(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void Fit();
};

} // namespace qv
