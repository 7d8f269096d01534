#pragma once
// Scrolls a renderer's main texture sideways with game time (water, clouds on a band).
//   {"type": "OffsetScroll", "rend": "Sea", "speed": 0.05}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Renderer;

class OffsetScroll : public Component {
    QV_COMPONENT(OffsetScroll)
public:
    Handle<Renderer> rend;
    float speed = 0.1f; // texture widths per second

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
