#include "tutorial/TapIndicator.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ScreenspacePositioner.h"

namespace qv {

void TapIndicator::Reflect(FieldVisitor& v) {
    QV_FIELD(v, noTap);
    QV_FIELD(v, tap);
    QV_FIELD(v, tapLabel);
    QV_FIELD(v, swipeLabel);
}

void TapIndicator::Awake() {
    instance = this;
    mainCam = Camera::main();
}

void TapIndicator::OnDestroy() {
    seq.Kill();
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void TapIndicator::Stop() {
    seq.Kill();
    None();
    ShowLabel(nullptr);
}

void TapIndicator::ShowLabel(SceneObject* label) {
    for (SceneObject* l : {tapLabel.get(), swipeLabel.get()}) {
        if (l) {
            l->SetActive(l == label);
        }
    }
}

void TapIndicator::Tap() {
    if (noTap) {
        noTap->SetActive(false);
    }
    if (tap) {
        tap->SetActive(true);
    }
}

void TapIndicator::NoTap() {
    if (tap) {
        tap->SetActive(false);
    }
    if (noTap) {
        noTap->SetActive(true);
    }
}

void TapIndicator::None() {
    if (tap) {
        tap->SetActive(false);
    }
    if (noTap) {
        noTap->SetActive(false);
    }
}

void TapIndicator::MoveTo(Vec2 screenPoint) {
    point_ = screenPoint;
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        ScreenspacePositioner::PinToScreenPoint(*rt, screenPoint);
    }
}

void TapIndicator::IndicateTap(SceneObject* t) {
    StartTapLoop(t);
}

void TapIndicator::IndicateTap() {
    StartTapLoop(nullptr);
}

void TapIndicator::IndicateTapAt(Vec2 screenPoint) {
    StartTapLoop(nullptr);
    MoveTo(screenPoint);
}

void TapIndicator::StartTapLoop(SceneObject* follow) {
    seq.Kill();
    None();
    Handle<SceneObject> target = follow;
    const bool following = follow != nullptr;
    ShowLabel(tapLabel.get());
    seq = Tween::Sequence();
    // The target is read again every round, so the hand follows a moving object.
    seq.AppendCallback([this, target, following] {
        if (following && target && mainCam) {
            const Vec3 p = mainCam->WorldToScreenPoint(target->transform().position());
            MoveTo(Vec2(p.x, p.y));
        }
        NoTap();
    });
    seq.AppendInterval(0.5f);
    seq.AppendCallback([this] { Tap(); });
    seq.AppendInterval(1.0f);
    seq.SetLoops(-1).SetLink(gameObject());
}

Vec2 TapIndicator::SwipeStart(int w, int h) {
    const int m = std::min(w, h) / 2;
    return Vec2(static_cast<float>((w - m) / 2), static_cast<float>(h / 4));
}

Vec2 TapIndicator::SwipeEnd(int w, int h) {
    const int m = std::min(w, h) / 2;
    return Vec2(static_cast<float>((w + m) / 2), static_cast<float>(h / 4));
}

void TapIndicator::IndicateSwipeRight() {
    const int w = Device::screenWidth(), h = Device::screenHeight();
    StartSwipeLoop(SwipeStart(w, h), SwipeEnd(w, h));
}

void TapIndicator::IndicateSwipeLeft() {
    const int w = Device::screenWidth(), h = Device::screenHeight();
    StartSwipeLoop(SwipeEnd(w, h), SwipeStart(w, h));
}

void TapIndicator::StartSwipeLoop(Vec2 start, Vec2 end) {
    seq.Kill();
    None();
    ShowLabel(swipeLabel.get());
    seq = Tween::Sequence();
    seq.AppendCallback([this, start] {
        MoveTo(start);
        NoTap();
    });
    seq.AppendInterval(0.25f);
    seq.AppendCallback([this] { Tap(); });
    seq.AppendInterval(0.25f);
    seq.Append(Tween::Float(start.x, end.x, 1.0f, [this, start](float x) {
                   MoveTo(Vec2(x, start.y));
               }).SetEase(Ease::InOutCubic));
    seq.AppendInterval(0.25f);
    seq.AppendCallback([this] { NoTap(); });
    seq.AppendInterval(0.25f);
    seq.AppendCallback([this] { None(); });
    seq.AppendInterval(1.0f);
    seq.SetLoops(-1).SetLink(gameObject());
}

} // namespace qv
