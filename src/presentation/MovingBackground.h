#pragma once
// A background layer that drifts along `direction` and wraps between two local-position bounds,
// and that shifts sideways when the object two levels up (the camera pivot) turns, so far
// layers slide past nearer ones as the view rotates.
//   {"type": "MovingBackground", "direction": [1, 0, 0], "minBoundry": [-12, 0, 0],
//    "maxBoundry": [12, 0, 0], "speed": 0.3, "paraSpeed": 0.02, "buffer": 0}
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class MovingBackground : public Component {
    QV_COMPONENT(MovingBackground)
public:
    Vec3 direction{1.0f, 0.0f, 0.0f};
    Vec3 minBoundry{-10.0f, -10.0f, 0.0f}; // local-position bounds
    Vec3 maxBoundry{10.0f, 10.0f, 0.0f};
    float speed = 1.0f;
    float paraSpeed = 0.0f; // parallax: local units per degree of turn, times speed
    float buffer = 0.0f;    // how far inside the opposite bound a wrapped layer lands
    float oldY = 0.0f;      // the pivot's yaw last frame
    bool firstframe = true; // no parallax on the first frame: there is no last yaw yet
    float diff = 0.0f;      // the pivot's turn this frame, degrees

    void Reflect(FieldVisitor& v) override;

    // One frame of drift (over `dt` seconds unless motion is reduced), parallax and wrapping.
    void Step(float dt);
    // Wraps `p` back inside the bounds, each axis at the bound it travels towards.
    Vec3 Wrap(Vec3 p) const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float PivotYaw() const;
};

} // namespace qv
