#pragma once
// A stair joins two heights. It fills two cells, its upper cell `pos` and its lower cell
// `pos_down` one step against its own up axis, and both hold this tile in the grid. Its forward
// axis points up the slope: the upper cell leads on forwards, the lower cell backwards. Taps and
// hovers land on the slope face.
#include "world/Tile.h"

namespace qv {

class Stairs : public Tile {
    QV_COMPONENT(Stairs)
public:
    GridPos pos_down; // the lower cell, set when the stair registers

    void RegisterPosition() override;
    void DeRegister() override;
    // Only the two ends of the slope, and nothing when the player's gravity does not match.
    bool NeighboursByNormal(GridPos up, TileSink yield) override;
    void OnClick(PointerEventData& e) override;
    void OnHoverEnter(PointerEventData& e) override;
    Vec3 FacePoint() const override { return SlopePoint(); }

private:
    // Where the markers sit on the slope, and the slope face's normal.
    Vec3 SlopePoint() const;
    Vec3 SlopeNormal() const;
};

} // namespace qv
