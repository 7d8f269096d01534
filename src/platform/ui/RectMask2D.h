#pragma once
// Clips the drawing and the pointer hits of everything below it to its own rectangle (the
// viewport of a scroll view).
#include "platform/core/Component.h"

namespace qv {

class RectMask2D : public Component {
    QV_COMPONENT(RectMask2D)
};

} // namespace qv
