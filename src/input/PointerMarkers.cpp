/*
 * Each call tests its own hook, so a partly filled set works; without a perform hook the callback
 * runs before Perform returns, and an empty one is skipped.
 */
#include "input/PointerMarkers.h"

namespace qv {

void PointerMarkers::Perform(const Vec3& pos, const Vec3& normal, Action callback) {
    if (hooks_.perform) {
        hooks_.perform(pos, normal, std::move(callback));
    } else if (callback) {
        callback();
    }
}

void PointerMarkers::Show(const Vec3& pos, const Vec3& normal) {
    if (hooks_.show) {
        hooks_.show(pos, normal);
    }
}

void PointerMarkers::Hide() {
    if (hooks_.hide) {
        hooks_.hide();
    }
}

} // namespace qv
