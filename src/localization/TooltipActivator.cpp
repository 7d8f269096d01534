/*
 * Watches the pointer each frame and shows the shared tooltip once it has rested over the element.
 * Hover events set the inside flag and restart the clock; Update restarts it on larger movements
 * and hides the panel.
 */
#include "localization/TooltipActivator.h"

#include "localization/LocalizationManager.h"
#include "localization/Tooltip.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"

#include <glm/geometric.hpp>

namespace qv {

namespace {
Vec3 PointerPosition() {
    const Vec2 p = Input::mousePosition();
    return Vec3(p.x, p.y, 0.0f);
}
} // namespace

void TooltipActivator::Awake() {
    // Tooltips need a pointer that can rest; touch screens have none.
    if (Device::isMobile()) {
        SetEnabled(false);
    }
}

void TooltipActivator::OnHoverEnter() {
    if (!isActiveAndEnabled()) {
        return;
    }
    inside = true;
    lastMovedTime = Time::realtimeSinceStartup();
    lastMousePos = PointerPosition();
}

void TooltipActivator::OnHoverExit() {
    inside = false;
    Tooltip::Hide();
}

void TooltipActivator::OnDisable() {
    OnHoverExit();
}

void TooltipActivator::Update() {
    const float now = Time::realtimeSinceStartup();
    // Before the first hover lastMovedTime is infinity, so Update stops here and does not touch
    // the shared panel.
    if (!(now > lastMovedTime)) {
        return;
    }
    const Vec3 mouse = PointerPosition();
    if (glm::distance(mouse, lastMousePos) >= kMoveThreshold) {
        lastMovedTime = now;
        Tooltip::Hide();
    }
    // Stored every frame, so a drift of 1 pixel a frame never reaches the threshold of 2.
    lastMousePos = mouse;
    // Shown again every frame while resting, so the panel follows small movements.
    if (inside && lastMovedTime < now - kRestSeconds) {
        Tooltip::Show(LocalizationManager::GetString(textKey), displayRight, displayBottom);
    }
}

} // namespace qv
