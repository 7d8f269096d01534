#pragma once
// Shows some elements only while the screen is wider than high (a square screen is not).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace qv {

class SceneObject;

class OptionalElementsByAspectRatio : public Component {
    QV_COMPONENT(OptionalElementsByAspectRatio)
public:
    std::vector<Handle<SceneObject>> landscapeOnlyElements;
    float w = 0.0f;
    float h = 0.0f;

    void Reflect(FieldVisitor& v) override;
    void CheckAspectRatio();

protected:
    void Awake() override;
    void Update() override;
};

} // namespace qv
