#pragma once
// Hint of the first teleport level: the player starts with the anchor already placed on
// targetTile, and a tap hint in place after 4 s shows where to use it, until it is used.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Tile;

class Tele0 : public Component {
    QV_COMPONENT(Tele0)
public:
    static constexpr float kDelay = 4.0f;

    float timeInScene = 0.0f;
    bool active = false;
    Handle<Tile> targetTile;

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
