#pragma once
// Components that edit the mesh of the graphic on their object after it was built (recolour
// vertices, add outlines). They run on every rebuild while enabled.
#include "platform/core/Component.h"
#include "platform/ui/VertexHelper.h"

namespace qv {

class Graphic;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class BaseMeshEffect : public Component, public IMeshModifier {
public:
    Graphic* graphic() const;

protected:
    // The graphic's mesh changes when the effect comes or goes.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace qv
