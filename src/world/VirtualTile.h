#pragma once
// A tile without behaviour of its own. Push blocks stand one in at a cell to ask the
// neighbourhood rule about a place no real tile fills.
#include "world/Tile.h"

namespace qv {

class VirtualTile : public Tile {
    QV_COMPONENT(VirtualTile)
};

} // namespace qv
