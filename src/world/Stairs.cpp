/*
 * Keeps one stair in two grid cells and offers steps only from its two ends.
 */
#include "world/Stairs.h"

#include "world/World.h"

namespace qv {

void Stairs::RegisterPosition() {
    pos = World::GetCoordinates(transform().position());
    pos_down = World::GetCoordinates(transform().position() - transform().up());
    World::RegisterTile(this, pos);
    World::RegisterTile(this, pos_down);
}

void Stairs::DeRegister() {
    // Uses the cells stored at registration, so a stair moved since still leaves them.
    World::DeRegisterTile(this, pos);
    World::DeRegisterTile(this, pos_down);
}

bool Stairs::NeighboursByNormal(GridPos up, TileSink yield) {
    // true means yield did not end the sequence; here it is simply empty.
    if (World::GetCoordinates(transform().up()) != up) {
        return true;
    }
    const GridPos f = World::GetCoordinates(transform().forward());
    const View view = CurrentView();
    return NeighborInDirection(pos, f, view, yield) &&
           NeighborInDirection(pos_down, -f, view, yield);
}

void Stairs::OnClick(PointerEventData&) {
    RequestWalk(SlopePoint(), SlopeNormal());
}

void Stairs::OnHoverEnter(PointerEventData&) {
    ShowHover(SlopePoint(), SlopeNormal());
}

Vec3 Stairs::SlopePoint() const {
    return transform().position() + transform().up() * 0.1f;
}

Vec3 Stairs::SlopeNormal() const {
    // With up along y and forward along z this is (0, 1, -1), which is not unit length.
    return transform().up() - transform().forward();
}

} // namespace qv
