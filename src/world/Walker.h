#pragma once
// Whoever walks the grid, as the world and its tiles see it: the axis it stands along, a walk
// asked for by a tap, and whether it is dead. The player signs itself in when created, so the
// world needs nothing of the player's own.
#include "platform/core/Math.h"

namespace qv {

class Object;
class Tile;

class Walker {
public:
    virtual ~Walker() = default;
    virtual Vec3 WalkerUp() const = 0;
    virtual void WalkTo(Tile* t) = 0;
    virtual bool IsDead() const = 0;
    // The engine object behind the walker, so a destroyed one counts as none.
    virtual Object* walkerObject() = 0;
};

} // namespace qv
