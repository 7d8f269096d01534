#pragma once
// Switches its object off when the object is created. It does so on every platform: the
// objects that carry it are kept in scenes for authoring only.
#include "platform/core/Component.h"

namespace qv {

class DeactivateOnMobile : public Component {
    QV_COMPONENT(DeactivateOnMobile)
protected:
    void Awake() override;
};

} // namespace qv
