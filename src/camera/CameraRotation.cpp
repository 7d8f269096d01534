/*
 * Update turns horizontal pointer travel into a yaw of the pivot, holds it within the level's
 * range and keeps the nearest step in currentRotation as the drag goes on. When the drag ends, or
 * camera input is blocked during it, SnapToRotation tweens the pivot onto that step. Keys change
 * the step directly. The step has to be set before a snap, which takes its target from it, and
 * lastPos carries the point that travel is measured from between frames.
 */
#include "camera/CameraRotation.h"

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/events/EventSystem.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qv {

namespace {

// The shortest decimal form that reads back as the same float ("270", "269.5").
std::string Decimal(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

// Signed shortest angle from `from` to `to`, in -180..180.
float ShortestDelta(float from, float to) {
    // fmod keeps the sign of the difference, so negatives are lifted into 0..360 first: 350 to 10
    // gives -340, then 20; 10 to 350 gives 340, then -20.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    return d > 180.0f ? d - 360.0f : d;
}

} // namespace

void CameraRotation::Reflect(FieldVisitor& v) {
    QV_FIELD(v, minRotation);
    QV_FIELD(v, maxRotation);
}

void CameraRotation::Awake() {
    instance = this;
    cam = gameObject()->GetComponentInChildren<Camera>(true);
    if (maxRotation > 2 || minRotation < -2) {
        Log::Warning("invalid rotation settings on CameraPivot", this);
    }
    // Levels may give the range in degrees.
    if (maxRotation == 90) {
        maxRotation = 1;
    } else if (maxRotation == 180) {
        maxRotation = 2;
    }
    if (minRotation == -90) {
        minRotation = -1;
    } else if (minRotation == -180) {
        minRotation = -2;
    }
    // -2 and 2 show the same view; allowing both would count it twice.
    if (maxRotation == 2 && minRotation == -2) {
        minRotation = -1;
    }
    // The yaw set in the scene decides the first step, so the range must be settled by now: 270 is
    // step 3, which the default range of -1..2 turns into -1.
    RefreshRotation(PivotAngles().y);
}

void CameraRotation::OnDestroy() {
    snap.Kill();
    if (instance == this) {
        instance = nullptr;
    }
}

// Adds a turn to a yaw and stops it at the end of the range it moves towards. A range of four
// steps has no ends, so nothing is clamped.
float CameraRotation::ClampedRotationAddition(float rot, float add) const {
    float r = rot + add;
    if (maxRotation - minRotation > 2) {
        return r;
    }
    // The limit lies opposite the middle of the range; yaws past it are counted from below. With
    // -1..1 it is 180, so 350 + 5 = 355 becomes -5 instead of being cut to 90.
    if (r > static_cast<float>(minRotation + maxRotation) * 45.0f + 180.0f) {
        r -= 360.0f;
    }
    if (add > 0) {
        if (r < -360.0f) {
            return -360.0f;
        }
        return std::min(r, static_cast<float>(maxRotation) * 90.0f);
    }
    if (r < static_cast<float>(minRotation) * 90.0f) {
        return static_cast<float>(minRotation) * 90.0f;
    }
    return std::min(r, 360.0f);
}

bool CameraRotation::PossibleRotationGesture() {
    const int touches = Input::touchCount();
    if (touches == 1) {
        return true;
    }
    if (touches == 0) {
        // The release frame counts too, otherwise Update would never see the Ended phase of a
        // mouse drag and the flick would be lost.
        return Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
    }
    return false;
}

CameraRotation::TouchSample CameraRotation::GetRotationRelevantTouch() {
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        TouchPhase phase = t.phase == TouchPhase::Stationary ? TouchPhase::Moved : t.phase;
        return {t.position, phase};
    }
    TouchPhase phase = TouchPhase::Moved;
    if (Input::GetMouseButtonDown(0)) {
        phase = TouchPhase::Began;
    } else if (Input::GetMouseButtonUp(0)) {
        phase = TouchPhase::Ended;
    }
    return {Input::mousePosition(), phase};
}

// Rounds the yaw to the nearest step, halves away from zero, and takes a full turn off a step
// above the range. If that lands below minRotation, the step is still kept and an error is logged.
void CameraRotation::RefreshRotation(float rot) {
    const float q = rot / 90.0f;
    const int step = static_cast<int>(rot >= 0 ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f));
    currentRotation = step;
    if (step <= maxRotation) {
        return;
    }
    currentRotation = step - 4;
    if (currentRotation >= minRotation) {
        return;
    }
    Log::Error("invalid rotation " + Decimal(rot) + " [= step " + std::to_string(step - 4) +
                   "] with min=" + std::to_string(minRotation) +
                   " max=" + std::to_string(maxRotation),
               this);
}

void CameraRotation::NextRotation(int direction) {
    // Brings the step into 0..3 before the range check. In -1..2, going up from 2 gives 3, then
    // -1; in -1..1, going up from 1 gives 2, then -2, which is out of range, so the view stays.
    int a = ((currentRotation + direction + 4) % 4 + 4) % 4;
    if (a > maxRotation) {
        a -= 4;
        if (a < minRotation) {
            return;
        }
    }
    currentRotation = a;
    SnapToRotation(0);
}

void CameraRotation::SetRotation(int r) {
    currentRotation = r;
    SnapToRotation(0);
}

// Tweens the pivot to currentRotation, replacing a running snap. A speed of 0 means the plain half
// second.
void CameraRotation::SnapToRotation(float speed) {
    snap.Kill();
    targetRotation = PivotAngles();
    const float target = static_cast<float>(currentRotation) * 90.0f;
    float duration = 0.5f;
    if (speed != 0.0f) {
        const float d = ShortestDelta(targetRotation.y, target);
        const bool sameSign = (d >= 0) == (speed >= 0);
        if (sameSign) {
            // OutQuad starts at twice its average speed, so this duration carries on at the
            // release speed: 30 degrees at 120 per second take 0.5 s. Slow releases that would
            // need over a second, and those moving away from the target, use the default.
            const float D = 2.0f * d / speed;
            duration = D > 1.0f ? 0.5f : D;
        }
    }
    targetRotation.y = target;
    snap =
        Tween::Play(Tween::LocalRotate(transform(), targetRotation, duration, RotateMode::Shortest)
                        .SetEase(Ease::OutQuad));
}

void CameraRotation::ForceStopRotation() {
    lastPos = Vec3(Input::mousePosition(), 0.0f);
    rotating = false;
    const Vec3 now = PivotAngles();
    targetRotation = Vec3(now.x, static_cast<float>(currentRotation) * 90.0f, now.z);
    transform().SetRotation(EulerToQuat(targetRotation));
}

bool CameraRotation::IsIso() {
    Camera* c = Camera::main();
    if (!c) {
        return false;
    }
    const Vec3 f = c->transform().forward();
    // Equal sizes of all three components mean a cube diagonal; signs are dropped, so each of the
    // eight counts.
    return std::fabs(std::fabs(f.x) - std::fabs(f.y)) < 0.0001f &&
           std::fabs(std::fabs(f.x) - std::fabs(f.z)) < 0.0001f;
}

void CameraRotation::Update() {
    if (!InputManager::MayUseCamera()) {
        if (rotating) {
            RefreshRotation(targetRotation.y);
            SnapToRotation(0);
            rotating = false;
        }
        if (PossibleRotationGesture()) {
            // The reference point follows the pointer while input is blocked, so the view does not
            // jump by the whole travel once it is allowed again.
            lastPos = Vec3(GetRotationRelevantTouch().position, 0.0f);
        }
        return;
    }
    if (PossibleRotationGesture()) {
        const TouchSample t = GetRotationRelevantTouch();
        if (t.phase == TouchPhase::Began) {
            lastPos = Vec3(t.position, 0.0f);
        }
        diffX = t.position.x - lastPos.x;
        minScreenSize = static_cast<float>(std::min(Device::screenWidth(), Device::screenHeight()));
        // The threshold is 2% of the smaller screen side, about 22 pixels on 1080.
        if (!rotating && std::fabs(diffX) <= minScreenSize * 0.02f) {
            // Not a drag yet; movement keeps adding up from where the press began.
        } else {
            if (!rotating) {
                snap.Kill();
                rotating = true;
                rotSpeed = 0.0f;
                // A press that turns the view is no tap, however short the turn.
                if (EventSystem* events = EventSystem::current()) {
                    events->CancelClick(Input::touchCount() > 0 ? Input::GetTouch(0).fingerId
                                                                : EventSystem::kMousePointerId);
                }
            }
            targetRotation = PivotAngles();
            // A drag across the smaller side is half a turn: 108 pixels of 1080 add 18 degrees.
            newY = ClampedRotationAddition(targetRotation.y, diffX / minScreenSize * 180.0f);
            const float dt = Time::deltaTime();
            // Weight of the newest frame in the smoothed speed: 0.2 at 20 ms, and 1 from 100 ms
            // on, where older frames no longer count.
            p = std::clamp(dt * 10.0f, 0.0f, 1.0f);
            const float d = ShortestDelta(targetRotation.y, newY);
            // A frame without game time has no speed to learn from.
            if (dt > 0.0f) {
                rotSpeed = (1.0f - p) * rotSpeed + p * d / dt;
            }
            targetRotation.y = newY;
            transform().SetLocalRotation(EulerToQuat(targetRotation));
            // From here on, diffX is the travel of one frame, since the pivot already holds the
            // earlier turn.
            lastPos = Vec3(t.position, 0.0f);
            RefreshRotation(targetRotation.y);
            if (rotating && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
                // A flick throws the view ahead by what 0.1 s at the release speed adds.
                rotating = false;
                // Staying under 45 degrees keeps a flick from leaving a step by its throw alone.
                // Released at yaw 30 with speed 300, the throw adds 30; 60 rounds to step 1, and
                // the snap covers the remaining 60 degrees in 0.4 s.
                RefreshRotation(ClampedRotationAddition(
                    targetRotation.y, std::clamp(rotSpeed * 0.1f, -44.5f, 44.5f)));
                SnapToRotation(rotSpeed);
            }
        }
    } else if (rotating) {
        // The drag stopped without a release being seen, for example because a second finger came
        // down; the view settles on the nearest step without a throw.
        RefreshRotation(targetRotation.y);
        SnapToRotation(0);
        rotating = false;
    }
    if (Input::GetKeyDown(Key::A) || Input::GetKeyDown(Key::LeftArrow)) {
        NextRotation(+1);
    }
    if (Input::GetKeyDown(Key::D) || Input::GetKeyDown(Key::RightArrow)) {
        NextRotation(-1);
    }
}

} // namespace qv
