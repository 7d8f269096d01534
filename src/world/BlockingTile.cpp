#include "world/BlockingTile.h"

namespace qv {

bool BlockingTile::NeighboursByNormal(GridPos, TileSink) {
    // No neighbours for any gravity: path finding asks both ways, so no step leads here.
    return true;
}

void BlockingTile::OnClick(PointerEventData&) {}

void BlockingTile::OnHoverEnter(PointerEventData&) {}

void BlockingTile::OnHoverExit(PointerEventData&) {}

} // namespace qv
