#pragma once
// Frames the level on every screen shape: the level camera (orthographic) shows the same amount
// of the level across the smaller screen dimension, follows size changes at once, and lets the
// player look closer for a moment by pinching with two fingers, the mouse wheel or the + and -
// keys. The zoom and pan glide back to the full view a second after the last zoom step. The
// effect camera (the first child) always gets the same size. Widgets pinned over tiles hear of
// every zoom step through OnZoom.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

#include <functional>
#include <vector>

namespace qv {

class Camera;

class CameraResizer : public Component {
    QV_COMPONENT(CameraResizer)
public:
    // A callback run after each zoom step. Two are equal when they call the same operation of
    // the same object, so an owner removes exactly what it added.
    struct Callback {
        const void* object = nullptr;
        const void* operation = nullptr;
        std::function<void()> call;

        template <auto Method, class T> static Callback Of(T* target) {
            static char tag; // one per operation; writable, so never merged with another
            return {target, &tag, [target] { (target->*Method)(); }};
        }
        bool operator==(const Callback& o) const {
            return object == o.object && operation == o.operation;
        }
    };

    // Owners add theirs when they start and remove them when destroyed, so the list is empty
    // whenever no scene is loaded.
    static inline std::vector<Callback> OnZoom;
    static void AddOnZoom(Callback c);
    static void RemoveOnZoom(const Callback& c);

    float targetSizeForSmallerDimension = 5.0f;
    float lastWidth = 0.0f;
    float lastHeight = 0.0f;
    Camera* cam = nullptr;
    Camera* effectCam = nullptr;
    bool zoomed = false;
    TweenSequence zoom;
    // Where the camera rests relative to the pivot; the pan moves it away from here.
    Vec3 restPosition{0.0f};

    static constexpr float kReturnDelay = 1.0f;
    static constexpr float kReturnDuration = 1.0f;
    static constexpr float kPinchEndBlock = 0.5f;
    static constexpr float kMinSize = 1.0f;
    // Size factor per wheel notch and per press of + or -.
    static constexpr float kWheelStep = 0.9f;
    static constexpr float kKeyStep = 0.8f;

    // The size that shows the full view on the current screen.
    float DesiredOrthoSize() const;
    // One zoom step to `size` (clamped), keeping what was under `before` now under `after`
    // (screen pixels), then the OnZoom callbacks.
    void ZoomStep(float size, Vec2 before, Vec2 after);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void SetSizes(float size);
    void FollowScreenSize();
    bool Pinch();
    void DesktopZoom();
    void StartReturn();
};

} // namespace qv
