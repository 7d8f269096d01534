#pragma once
// Makers of tweens and sequences. A tween reads its start value when its turn comes in the
// sequence and stops untouched once its target object is destroyed.
//
//   mover.Kill();
//   mover = Tween::Sequence();
//   mover.Append(Tween::Move(transform(), target, 0.25f).SetEase(Ease::Linear));
//   mover.AppendCallback([this] { EnterTile(); });
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"
#include "platform/tween/Tweener.h"

#include <functional>

namespace qv {

class Camera;
class Transform;

// How a rotation given as Euler angles is tweened.
enum class RotateMode {
    Shortest, // between the two orientations, the short way round
    Euler,    // the angles themselves, so (0, 360, 0) from (0, 0, 0) is a full turn
};

class Tween {
public:
    // A new empty sequence; it plays from the next tween update. While the manager's default is
    // unscaled (TweenManager::SetDefaultUnscaled), it runs on real time.
    static TweenSequence Sequence();
    // A new sequence holding just `t`.
    static TweenSequence Play(Tweener t);

    static Tweener Move(Transform& t, const Vec3& end, float duration);      // world position
    static Tweener LocalMove(Transform& t, const Vec3& end, float duration); // local position
    // Only the local y; x and z stay free for others to change meanwhile.
    static Tweener LocalMoveY(Transform& t, float end, float duration);
    static Tweener Rotate(Transform& t, const Quat& end, float duration);
    static Tweener Rotate(Transform& t, const Vec3& eulerEnd, float duration,
                          RotateMode mode = RotateMode::Shortest);
    static Tweener LocalRotate(Transform& t, const Quat& end, float duration);
    static Tweener LocalRotate(Transform& t, const Vec3& eulerEnd, float duration,
                               RotateMode mode = RotateMode::Shortest);
    static Tweener Scale(Transform& t, const Vec3& end, float duration); // local scale
    static Tweener Scale(Transform& t, float end, float duration);       // all axes alike

    // Colour and alpha of anything with a colour (images, sprites, materials); `target` is the
    // object whose destruction stops the tween.
    static Tweener Color(Object* target, std::function<qv::Color()> get,
                         std::function<void(const qv::Color&)> set, const qv::Color& end,
                         float duration);
    // Only the alpha; the colour itself is read live at every update.
    static Tweener Fade(Object* target, std::function<qv::Color()> get,
                        std::function<void(const qv::Color&)> set, float alpha, float duration);

    static Tweener FieldOfView(Camera& camera, float end, float duration);
    static Tweener OrthoSize(Camera& camera, float end, float duration);

    // A float from `from` to `to`, handed to `setter` at every update. Tie it to an object with
    // SetTarget when the setter reaches into one.
    static Tweener Float(float from, float to, float duration, std::function<void(float)> setter);
};

} // namespace qv
