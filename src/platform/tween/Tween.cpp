// The tween makers: each reads its start value lazily and writes through the target's setter.
#include "platform/tween/Tween.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenTimeline.h"

#include <memory>

namespace qv {
namespace {

// Straight-line interpolation of any value type from what `get` reads at the start to `end`.
template <class T, class Get, class Set>
Tweener Lerp(Object* target, float duration, Get get, Set set, T end) {
    // The timeline calls this outer lambda when the tween begins, so from is the value at that
    // moment; it keeps the returned applier for later loop rounds, which start from the same value
    // again. k arrives already eased: from 2 to 10 with OutQuad, half the time gives k = 0.75 and
    // the value 8.
    return Tweener(target, duration, [get = std::move(get), set = std::move(set), end] {
        const T from = get();
        // The end is set exactly, not as from + (end - from).
        return Tweener::Applier(
            [set, from, end](float k) { set(k >= 1.0f ? end : from + (end - from) * k); });
    });
}

// Orientations go the short way round; slerp picks the nearer of q and -q.
template <class Get, class Set>
Tweener Slerp(Object* target, float duration, Get get, Set set, Quat end) {
    // Deferred like Lerp: the starting orientation is read once, when the tween begins. At k = 1
    // end itself is written, with the sign the caller gave it, where slerp could land on -q.
    return Tweener(target, duration, [get = std::move(get), set = std::move(set), end] {
        const Quat from = get();
        return Tweener::Applier(
            [set, from, end](float k) { set(k >= 1.0f ? end : glm::slerp(from, end, k)); });
    });
}

// The Euler angles themselves, so a turn of 360 degrees is a full turn.
Tweener TurnByAngles(Transform& t, const Vec3& eulerEnd, float duration, bool local) {
    // Each angle is interpolated as a plain number, without wrapping: y from 0 to 360 passes 180
    // at k = 0.5. t is held by reference; its game object is the target, so the timeline checks
    // for a destroyed target before it reads or writes.
    return Lerp(
        t.gameObject(), duration,
        [&t, local] { return local ? t.localEulerAngles() : t.eulerAngles(); },
        [&t, local](const Vec3& e) { local ? t.SetLocalEulerAngles(e) : t.SetEulerAngles(e); },
        eulerEnd);
}

} // namespace

TweenSequence Tween::Sequence() {
    // The default is read once, here, so a later SetDefaultUnscaled leaves this sequence as it is.
    // Register gets its own copy of the pointer, which keeps the sequence running when the caller
    // drops the handle; the move must come after it.
    auto timeline = std::make_shared<TweenTimeline>(TweenManager::defaultUnscaled());
    TweenManager::Register(timeline);
    return TweenSequence(std::move(timeline));
}

TweenSequence Tween::Play(Tweener t) {
    TweenSequence s = Sequence();
    s.Append(std::move(t));
    return s;
}

Tweener Tween::Move(Transform& t, const Vec3& end, float duration) {
    return Lerp(
        t.gameObject(), duration, [&t] { return t.position(); },
        [&t](const Vec3& p) { t.SetPosition(p); }, end);
}

Tweener Tween::LocalMove(Transform& t, const Vec3& end, float duration) {
    return Lerp(
        t.gameObject(), duration, [&t] { return t.localPosition(); },
        [&t](const Vec3& p) { t.SetLocalPosition(p); }, end);
}

Tweener Tween::LocalMoveY(Transform& t, float end, float duration) {
    return Lerp(
        t.gameObject(), duration, [&t] { return t.localPosition().y; },
        [&t](float y) {
            // Reading the position anew at each step keeps x and z as others left them; LocalMove
            // writes all three.
            Vec3 p = t.localPosition();
            p.y = y;
            t.SetLocalPosition(p);
        },
        end);
}

Tweener Tween::Rotate(Transform& t, const Quat& end, float duration) {
    return Slerp(
        t.gameObject(), duration, [&t] { return t.rotation(); },
        [&t](const Quat& q) { t.SetRotation(q); }, end);
}

Tweener Tween::Rotate(Transform& t, const Vec3& eulerEnd, float duration, RotateMode mode) {
    // With y at 0 and the other angles zero, a turn to 350 goes 10 degrees backwards with Shortest
    // and 350 forwards with Euler.
    return mode == RotateMode::Shortest ? Rotate(t, EulerToQuat(eulerEnd), duration)
                                        : TurnByAngles(t, eulerEnd, duration, false);
}

Tweener Tween::LocalRotate(Transform& t, const Quat& end, float duration) {
    return Slerp(
        t.gameObject(), duration, [&t] { return t.localRotation(); },
        [&t](const Quat& q) { t.SetLocalRotation(q); }, end);
}

Tweener Tween::LocalRotate(Transform& t, const Vec3& eulerEnd, float duration, RotateMode mode) {
    return mode == RotateMode::Shortest ? LocalRotate(t, EulerToQuat(eulerEnd), duration)
                                        : TurnByAngles(t, eulerEnd, duration, true);
}

Tweener Tween::Scale(Transform& t, const Vec3& end, float duration) {
    return Lerp(
        t.gameObject(), duration, [&t] { return t.localScale(); },
        [&t](const Vec3& s) { t.SetLocalScale(s); }, end);
}

Tweener Tween::Scale(Transform& t, float end, float duration) {
    return Scale(t, Vec3(end), duration);
}

Tweener Tween::Color(Object* target, std::function<qv::Color()> get,
                     std::function<void(const qv::Color&)> set, const qv::Color& end,
                     float duration) {
    return Lerp(target, duration, std::move(get), std::move(set), end);
}

Tweener Tween::Fade(Object* target, std::function<qv::Color()> get,
                    std::function<void(const qv::Color&)> set, float alpha, float duration) {
    // get is copied into both lambdas since each needs it, one for the starting alpha and one for
    // the live colour; set has a single user and is moved.
    return Lerp(
        target, duration, [get] { return get().a; },
        [get, set = std::move(set)](float a) {
            qv::Color c = get();
            c.a = a;
            set(c);
        },
        alpha);
}

Tweener Tween::FieldOfView(Camera& camera, float end, float duration) {
    return Lerp(
        &camera, duration, [&camera] { return camera.fieldOfView; },
        [&camera](float v) { camera.fieldOfView = v; }, end);
}

Tweener Tween::OrthoSize(Camera& camera, float end, float duration) {
    return Lerp(
        &camera, duration, [&camera] { return camera.orthographicSize; },
        [&camera](float v) { camera.orthographicSize = v; }, end);
}

Tweener Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    // The start is the fixed argument, not something read later, and with no target given here no
    // object's destruction ends the tween.
    return Lerp(
        nullptr, duration, [from] { return from; }, std::move(setter), to);
}

} // namespace qv
