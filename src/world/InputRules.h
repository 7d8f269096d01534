#pragma once
// What the world asks of the input subsystem above it: whether the user may walk or use the
// on-screen controls, what a restore does to the input modes, and what pointing at a tile does
// (markers, walks). The input subsystem installs its rules; until it does, nothing is permitted
// and the pointer does nothing, as with no input modes at all.
#include "platform/core/Math.h"

namespace qv {

class Tile;

class InputRules {
public:
    virtual ~InputRules() = default;
    virtual bool MayNavigate() const = 0;
    virtual bool MayUseUI() const = 0;
    // After every undo, redo and reset.
    virtual void Restored() = 0;
    // A tap on `tile` asking to walk there, with the marker at `point` facing `normal`.
    virtual void TileTapped(Tile& tile, const Vec3& point, const Vec3& normal) = 0;
    virtual void TileHovered(const Vec3& point, const Vec3& normal) = 0;
    virtual void TileLeft() = 0;

    // The rules in force; none until the input subsystem installs its own.
    static InputRules* Installed() { return installed_; }
    static void Install(InputRules* rules) { installed_ = rules; }

private:
    static inline InputRules* installed_ = nullptr;
};

} // namespace qv
