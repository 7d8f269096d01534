#pragma once
// Turns its object every frame to face along the line from the main camera, upright, so a flat
// sprite reads the same from every step of the view.
//   {"type": "billboard"}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Camera;

class billboard : public Component {
    QV_COMPONENT(billboard)
public:
    Handle<Camera> mainCam;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

} // namespace qv
