#pragma once
// Feeds a clip plane to materials: the plane through this object's position with its up axis
// as normal, written as (normal, d) into each material's "_Plane". The standard shader hides
// what lies on the side the normal points to. Push blocks use it to vanish through their front
// face; the player and its clone use it while teleporting.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>
#include <vector>

namespace qv {

class Material;

class ClippingPlane : public Component {
    QV_COMPONENT(ClippingPlane)
public:
    std::vector<std::shared_ptr<Material>> mats; // set by the owner

    // The plane as the shader reads it: (normal x, y, z, d) with d = -(normal . position).
    Vec4 Plane() const;

protected:
    // After the tweens of the frame, so the frame is drawn with the plane where it now is.
    void LateUpdate() override;
};

} // namespace qv
