/*
 * Shows where a tap landed and decides when the move behind it runs. Perform restarts the
 * animation, then either runs the callback before returning or stores it in markCallback.
 * PerformMark and CancelMark both end the animation and empty markCallback, and only the first
 * runs what was held. With no indicator object there is nothing to see, but callbacks are run or
 * held just the same.
 */
#include "input/TargetIndicator.h"

#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace qv {

void TargetIndicator::Reflect(FieldVisitor& v) {
    QV_FIELD(v, indicator);
    QV_FIELD(v, maxScale);
}

void TargetIndicator::Awake() {
    instance = this;
    if (!indicator) {
        Log::Error("TargetIndicator field 'indicator' is not set", this);
        return;
    }
    indicatorImage = indicator->GetComponent<SpriteRenderer>();
    if (!indicatorImage) {
        Log::Error("TargetIndicator: indicator '" + indicator->name() + "' has no SpriteRenderer",
                   this);
    }
}

void TargetIndicator::OnDisable() {
    mover.Kill();
}

void TargetIndicator::Perform(const Vec3& pos, const Vec3& normal, Action callback) {
    mover.Kill();
    if (SceneObject* o = indicator.get()) {
        o->transform().SetPosition(pos);
        o->transform().SetRotation(LookRotation(normal, Vec3(0, 0, 1)));
        o->SetActive(true);
        Transform& t = o->transform();
        Handle<SpriteRenderer> image = indicatorImage;
        const auto colour = [image] { return image ? image->color : Color(0.0f); };
        const auto setColour = [image](const Color& c) {
            if (image) {
                image->color = c;
            }
        };
        mover = Tween::Sequence();
        // The sequence sets its own start state, so each loop begins again at scale zero and
        // opaque black. One round lasts 0.9 s: growth from 0 to 0.5, fade from 0.3 to 0.5, then a
        // pause of 0.4.
        mover.AppendCallback([&t, image, o = Handle<SceneObject>(o)] {
            if (o) {
                t.SetLocalScale(Vec3(0.0f));
            }
            if (image) {
                image->color = Color(0, 0, 0, 1);
            }
        });
        mover.Append(Tween::Scale(t, maxScale, 0.5f).SetEase(Ease::OutCubic));
        // The fade starts 0.2 s before the growth ends.
        mover.AppendInterval(-0.2f);
        mover.Append(Tween::Fade(image.get(), colour, setColour, 0.0f, 0.2f));
        mover.AppendInterval(0.4f);
        mover.SetLink(o);
    }
    if (!moveConfirmation) {
        // The marker plays once and stays, faded out, until the next tap or cancel.
        if (callback) {
            callback();
        }
        return;
    }
    // A new tap replaces the move held from the last one.
    markCallback = std::move(callback);
    // Without an indicator no sequence was built, so there is nothing to loop.
    if (mover.IsActive()) {
        mover.SetLoops(-1); // pulses until confirmed or cancelled
    }
}

void TargetIndicator::PerformMark() {
    mover.Kill();
    HideMarker();
    // Taken out before it runs: the walk it starts may cancel marks on its way.
    Action waiting = std::move(markCallback);
    // A moved-from std::function may still hold something; clearing it makes CanPerform false
    // before the move runs.
    markCallback = nullptr;
    if (waiting) {
        waiting();
    }
}

void TargetIndicator::CancelMark() {
    mover.Kill();
    HideMarker();
    markCallback = nullptr;
}

void TargetIndicator::PerformOrRun(const Vec3& pos, const Vec3& normal, Action callback) {
    if (TargetIndicator* t = instance.get()) {
        t->Perform(pos, normal, std::move(callback));
    } else if (callback) {
        callback();
    }
}

void TargetIndicator::HideMarker() {
    if (SceneObject* o = indicator.get()) {
        o->SetActive(false);
    }
}

} // namespace qv
