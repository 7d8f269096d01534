#pragma once
// Shows its object on touch devices, on desktops, on both or on neither.
#include "platform/core/Component.h"

namespace qv {

class PlatformSpecificEnable : public Component {
    QV_COMPONENT(PlatformSpecificEnable)
public:
    bool enableOnMobile = true;
    bool enableOnDesktop = true;

    void Reflect(FieldVisitor& v) override;

protected:
    void Awake() override;
};

} // namespace qv
