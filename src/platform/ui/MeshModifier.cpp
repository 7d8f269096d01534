/*
 * Marks the graphic on the same object dirty when an effect is enabled or disabled; without a
 * graphic nothing happens.
 */
#include "platform/ui/MeshModifier.h"

#include "platform/ui/Graphic.h"

namespace qv {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

} // namespace qv
