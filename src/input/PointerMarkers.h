#pragma once
// The older way plates and platforms reach the target and hover markers, kept until they call
// TargetIndicator and HoverIndicator themselves: RegisterMarkersModule connects it to the
// level's markers. Without a connection a tap walks at once and hovering shows nothing.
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
