#pragma once
// A solid cube: it fills its cell like any tile, so it walls off what lies below it, but it is
// nobody's neighbour and takes no taps or hovers, so no walk ever ends on or passes it.
#include "world/Tile.h"

namespace qv {

class BlockingTile : public Tile {
    QV_COMPONENT(BlockingTile)
public:
    bool NeighboursByNormal(GridPos up, TileSink yield) override;
    void OnClick(PointerEventData& e) override;
    void OnHoverEnter(PointerEventData& e) override;
    void OnHoverExit(PointerEventData& e) override;
};

} // namespace qv
