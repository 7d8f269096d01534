#pragma once
// Turns the camera pivot about the vertical axis in 90-degree steps: by horizontal drags of
// one finger or the left mouse button, by flicks, and by the keys A, D, Left and Right, within
// the level's range of steps. Step k is a yaw of k * 90 degrees; the pivot's tilt is kept.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenSequence.h"

namespace qv {

class Camera;

class CameraRotation : public Component {
    QV_COMPONENT(CameraRotation)
public:
    struct TouchSample {
        Vec2 position{0.0f};
        TouchPhase phase = TouchPhase::Moved;
    };

    int minRotation = -1;
    int maxRotation = 2;
    int currentRotation = 0;
    TweenSequence snap;
    Vec3 lastPos{0.0f};
    float rotSpeed = 0.0f;
    Vec3 targetRotation{0.0f};
    bool rotating = false;
    Camera* cam = nullptr;
    static inline CameraRotation* instance = nullptr;
    float diffX = 0.0f;
    float minScreenSize = 0.0f;
    float newY = 0.0f;
    float p = 0.0f;

    void Reflect(FieldVisitor& v) override;

    float ClampedRotationAddition(float rot, float add) const;
    static bool PossibleRotationGesture();
    static TouchSample GetRotationRelevantTouch();
    void RefreshRotation(float rot);
    void NextRotation(int direction);
    void SetRotation(int r);
    void SnapToRotation(float speed);
    void ForceStopRotation();
    // Whether the main camera looks along a cube diagonal.
    static bool IsIso();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Vec3 PivotAngles() const { return transform().localEulerAngles(); }
};

} // namespace qv
