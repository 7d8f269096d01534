#pragma once
// How tiles reach the level's target and hover markers. The marker components connect their
// operations here; a level without a target marker walks at once on a tap (as the marker does
// when no confirmation is asked), and without a hover marker hovering shows nothing.
#include "platform/core/Math.h"

#include <functional>

namespace qv {

class PointerMarkers {
public:
    using Action = std::function<void()>;
    struct Hooks {
        // Shows the target marker at `pos` facing `normal`, then runs or holds `callback`.
        std::function<void(const Vec3& pos, const Vec3& normal, Action callback)> perform;
        std::function<void(const Vec3& pos, const Vec3& normal)> show;
        std::function<void()> hide;
    };

    static void Connect(Hooks hooks) { hooks_ = std::move(hooks); }
    // The one reset point.
    static void Disconnect() { hooks_ = {}; }

    static void Perform(const Vec3& pos, const Vec3& normal, Action callback);
    static void Show(const Vec3& pos, const Vec3& normal);
    static void Hide();

private:
    static inline Hooks hooks_;
};

} // namespace qv
