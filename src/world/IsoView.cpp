/*
 * Compares component sizes without their signs, so every cube diagonal counts as isometric.
 */
#include "world/IsoView.h"

#include "world/World.h"

#include <cmath>

namespace qv {

bool IsoView::IsIso(const Vec3& f) {
    const double ax = std::fabs(static_cast<double>(f.x));
    const double ay = std::fabs(static_cast<double>(f.y));
    const double az = std::fabs(static_cast<double>(f.z));
    return std::fabs(ax - ay) < 0.0001 && std::fabs(ax - az) < 0.0001;
}

GridPos IsoView::LineOfSightStep(const Vec3& forward) {
    // A unit diagonal has components of about 0.577; times 1.7 that is 0.98, which snaps to 1.
    return World::GetCoordinates(forward * 1.7f);
}

} // namespace qv
