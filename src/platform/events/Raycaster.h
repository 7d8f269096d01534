#pragma once
// Something the event system asks what lies under a screen point: the UI's raycasters first
// (higher priority), then the physics raycaster through the main camera.
#include "platform/core/Math.h"

#include <vector>

namespace qv {

class SceneObject;

struct RaycastResult {
    SceneObject* object = nullptr;
    float distance = 0.0f;
    Vec3 worldPosition{0.0f};
    Vec3 worldNormal{0.0f};
};

class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    // Higher first: UI raycasters use 100 plus their canvas sort order, physics uses 0.
    virtual int priority() const = 0;
    // Raycasters at or above this priority see UI elements (EventSystem::IsPointerOverUI).
    static constexpr int kUiPriority = 100;
    // Appends what lies under the screen point, topmost or nearest first.
    virtual void Raycast(const Vec2& screenPoint, std::vector<RaycastResult>& out) = 0;

    static void Register(PointerRaycaster* r);
    static void Unregister(PointerRaycaster* r);
    // Highest priority first.
    static std::vector<PointerRaycaster*> all();

private:
    static inline std::vector<PointerRaycaster*> raycasters_;
};

} // namespace qv
