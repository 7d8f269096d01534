/*
 * Moves a sprite with a tween and fades it by hand. Start notes the time and launches the rise;
 * Update then sets the sprite's alpha from the time passed. OnDestroy stops the tween, which works
 * on this object's transform.
 */
#include "presentation/ScanUp.h"

#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace qv {

void ScanUp::Reflect(FieldVisitor& v) {
    QV_FIELD(v, duration);
    QV_FIELD(v, spawntime);
    QV_FIELD(v, runtime);
    QV_FIELD(v, progress);
    QV_FIELD(v, col);
}

void ScanUp::Start() {
    spawntime = Time::time();
    const Transform* parent = transform().parent();
    const Vec3 up = parent ? parent->up() : Vec3(0.0f, 1.0f, 0.0f);
    rise_.Kill();
    rise_ = Tween::Play(Tween::Move(transform(), transform().position() + up, duration));
    sr = GetComponent<SpriteRenderer>();
    if (sr) {
        col = sr->color;
    }
}

void ScanUp::Update() {
    runtime = Time::time() - spawntime;
    if (!sr || !(0.6f * duration < runtime && runtime < duration)) {
        return;
    }
    // With a duration of 1, at 0.8 seconds progress is 0.2 / 0.4 = 0.5 and so is alpha. A duration
    // of 0 does not get past the test above, so nothing is divided by zero.
    progress = (runtime - 0.6f * duration) / (0.4f * duration);
    col = sr->color;
    col.a = 1.0f - progress;
    sr->color = col;
}

void ScanUp::OnDestroy() {
    rise_.Kill();
}

} // namespace qv
