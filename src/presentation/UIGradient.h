#pragma once
// Tints the vertices of the UI graphic on its object with a two-colour linear gradient:
// m_color2 where the gradient starts, m_color1 where it ends, along m_angle degrees
// (0 runs from the bottom up, 90 from left to right).
#include "platform/ui/MeshModifier.h"

namespace qv {

class UIGradient : public BaseMeshEffect {
    QV_COMPONENT(UIGradient)
public:
    Color m_color1{1.0f};
    Color m_color2{1.0f};
    float m_angle = 0.0f;
    // When false, the angle is taken as it looks on the element's shape.
    bool m_ignoreRatio = true;

    void Reflect(FieldVisitor& v) override;
    void ModifyMesh(VertexHelper& vh) override;
};

} // namespace qv
