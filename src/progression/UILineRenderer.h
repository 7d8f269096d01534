#pragma once
// A connection line between two map nodes: one flat quad of fixed thickness that starts and
// ends at the outline of each node, a circle for a level node, a diamond for a story node.
#include "platform/ui/Graphic.h"

namespace qv {

class UILineRenderer : public Graphic {
    QV_COMPONENT(UILineRenderer)
public:
    float thickness = 0.0f;
    float rad1 = 0.0f; // circle radius or half-diagonal of the diamond at the t1 end
    float rad2 = 0.0f;
    bool round1 = true;
    bool round2 = true;
    Handle<SceneObject> t1; // the node that has the requirement
    Handle<SceneObject> t2; // the required node

    void Reflect(FieldVisitor& v) override;
    void DrawLine(VertexHelper& vh);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // The ends are read live, so a line follows nodes that an animation or a layout moved.
    bool ContentChanged() const override;
    void MarkBuilt() override;

private:
    bool Ends(Vec3& p1, Vec3& p2) const;
    Vec3 built1_{0.0f}, built2_{0.0f};
    bool builtOnce_ = false;
};

} // namespace qv
