#pragma once
// The goal: reaching it shows the level-complete overlay, records the solve and holds the
// player there for a second.
#include "world/Tile.h"

namespace qv {

class WinTile : public Tile {
    QV_COMPONENT(WinTile)
public:
    float OnPlayerEnter() override;
};

} // namespace qv
