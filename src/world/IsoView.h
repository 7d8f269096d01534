#pragma once
// The isometric view test on a camera's forward axis, shared by the tile neighbourhood and the
// camera rotation: in that view every cell on one line of sight falls on the same screen spot.
#include "platform/core/Math.h"
#include "world/GridPos.h"

namespace qv {

class IsoView {
public:
    // Whether `forward` runs along a cube diagonal (all components equal in size).
    static bool IsIso(const Vec3& forward);
    // One cell further along the line of sight, away from the camera: (forward * 1.7) snapped,
    // so each component is +1 or -1 in the isometric view.
    static GridPos LineOfSightStep(const Vec3& forward);
};

} // namespace qv
