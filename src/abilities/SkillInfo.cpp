/*
 * Plays the pop-up that tells the player about an ability gained or lost. Both kinds share one
 * panel, one icon and the sequence `s`, which each new announcement replaces and destruction
 * kills. A gain fades the icon in while it grows, then out; a loss keeps the icon dimmed and lets
 * the cross grow over it. Either way the last step is a callback that hides the panel.
 */
#include "abilities/SkillInfo.h"

#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace qv {

namespace {

Tweener FadeImage(Image& img, float alpha, float duration) {
    // The tween outlives this call, so it holds a handle: once the image is gone the setter does
    // nothing.
    Handle<Image> h(&img);
    return Tween::Fade(
        &img, [h] { return h ? h->color : Color(1.0f); },
        [h](const Color& c) {
            if (Image* i = h.get()) {
                i->color = c;
            }
        },
        alpha, duration);
}

void ShowObject(const Handle<SceneObject>& o, bool on) {
    if (SceneObject* x = o.get()) {
        x->SetActive(on);
    }
}

} // namespace

void SkillInfo::Reflect(FieldVisitor& v) {
    QV_FIELD(v, container);
    QV_FIELD(v, skillImg);
    QV_FIELD(v, deactivateImg);
    QV_FIELD(v, teleport);
    QV_FIELD(v, time);
    QV_FIELD(v, duration);
    QV_FIELD(v, delay);
    QV_FIELD(v, learnTeleOnStart);
    QV_FIELD(v, learnTimeOnStart);
}

void SkillInfo::Awake() {
    instance = this;
}

void SkillInfo::Start() {
    if (learnTeleOnStart) {
        LearnTeleportAnchor();
    }
    if (learnTimeOnStart) {
        LearnTimeAnchor();
    }
}

void SkillInfo::OnDestroy() {
    s.Kill();
    // Only the registered object clears the handle, so a SkillInfo that has already replaced this
    // one stays reachable.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void SkillInfo::Learn(const std::shared_ptr<Sprite>& sprite) {
    Image* icon = skillImg.get();
    ShowObject(container, true);
    if (Image* cross = deactivateImg.get()) {
        cross->gameObject()->SetActive(false);
    }
    if (!icon) {
        return;
    }
    icon->sprite = sprite;
    icon->transform().SetLocalScale(Vec3(1.0f));
    icon->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    // A new announcement takes over; the one before runs out on its own.
    s = Tween::Sequence();
    s.Append(FadeImage(*icon, 1.0f, duration));
    // Starts together with the fade-in and outlasts it: by default 1.5 s against 1 s, after which
    // the fade-out begins.
    s.Join(Tween::Scale(icon->transform(), kGrownScale, duration + delay));
    s.Append(FadeImage(*icon, 0.0f, kFadeOut));
    const Handle<SceneObject> panel = container;
    s.AppendCallback([panel] { ShowObject(panel, false); });
}

void SkillInfo::Deactivate(const std::shared_ptr<Sprite>& sprite) {
    Image* icon = skillImg.get();
    Image* cross = deactivateImg.get();
    ShowObject(container, true);
    if (cross) {
        cross->gameObject()->SetActive(true);
        cross->transform().SetLocalScale(Vec3(1.0f));
        cross->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    }
    if (icon) {
        icon->sprite = sprite;
        icon->transform().SetLocalScale(Vec3(1.0f));
        icon->color = Color(1.0f, 1.0f, 1.0f, kLostAlpha);
    }
    s = Tween::Sequence();
    if (cross) {
        s.Append(FadeImage(*cross, 1.0f, duration));
        s.Join(Tween::Scale(cross->transform(), kGrownScale, duration + delay));
    } else {
        // With no cross to animate, a pause of the same length keeps the panel up.
        s.AppendInterval(duration + delay);
    }
    const Handle<SceneObject> panel = container;
    s.AppendCallback([panel] { ShowObject(panel, false); });
}

} // namespace qv
