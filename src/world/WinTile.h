#pragma once
// The goal: reaching it raises the world's goal event (the level-complete overlay listens) and
// holds the player there for a second.
#include "world/Tile.h"

namespace qv {

class WinTile : public Tile {
    QV_COMPONENT(WinTile)
public:
    float OnPlayerEnter() override;
};

} // namespace qv
