#pragma once
// Hint of the first teleport level: the player starts with the anchor already placed on
// targetTile, and a tap hint in place shows where to use it, until it is used. The hint comes
// 4 s after the press of `plate` (the one that cuts the way home), or 4 s into the level when
// there is none.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Tile;
class TriggerPlate;

class Tele0 : public Component {
    QV_COMPONENT(Tele0)
public:
    static constexpr float kDelay = 4.0f;

    float timeWaited = 0.0f; // since the plate was pressed, or since the level began
    bool active = false;
    Handle<Tile> targetTile;
    Handle<TriggerPlate> plate;

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
