#pragma once
// A UI graphic that draws a rectangular outline in its colour, centred on the element: the
// outer edge is the element's rectangle, the inner edge is inset by thickness / sqrt(2).
#include "platform/ui/Graphic.h"

namespace qv {

class UIFrameRenderer : public Graphic {
    QV_COMPONENT(UIFrameRenderer)
public:
    float thickness = 1.0f;

    void Reflect(FieldVisitor& v) override;
    void OnPopulateMesh(VertexHelper& vh) override;

protected:
    bool ContentChanged() const override { return thickness != builtThickness_; }
    void MarkBuilt() override { builtThickness_ = thickness; }

private:
    float builtThickness_ = -1.0f;
};

} // namespace qv
