/*
 * Shows a looping hand through a tween sequence and keeps one line of text placed beside it. Each
 * hint kills the running sequence, hides both hands, picks the label and builds an endless new
 * loop, so one hint at most runs at a time. The loop's callbacks switch between the two hand
 * objects and call MoveTo, which stores the point, pins the hand there and places the label.
 * LateUpdate repeats the placement from the layout that Awake remembered, so its corrections do
 * not add up from frame to frame.
 */
#include "tutorial/TapIndicator.h"

#include "localization/LocalizedString.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/ScreenspacePositioner.h"
#include "world/Tile.h"

#include <algorithm>

namespace qv {

void TapIndicator::Reflect(FieldVisitor& v) {
    QV_FIELD(v, noTap);
    QV_FIELD(v, tap);
    QV_FIELD(v, tapLabel);
    QV_FIELD(v, swipeLabel);
}

namespace {

// The element's box on the screen, in pixels: x0, y0, x1, y1.
Vec4 ScreenBox(RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    return Vec4(
        std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
        std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y}));
}

// How far a span [lo, hi] must move to lie inside [0, size]; a span longer than the screen
// starts at 0.
float IntoScreen(float lo, float hi, float size) {
    // The length is tested before the far end. On a screen of 1200, [-20, 200] moves by 20, [1000,
    // 1300] by -100, and [100, 1500], which is too long, by -100 so that it starts at 0.
    if (lo < 0.0f || hi - lo > size) {
        return -lo;
    }
    return hi > size ? size - hi : 0.0f;
}

} // namespace

void TapIndicator::Awake() {
    instance = this;
    mainCam = Camera::main();
    // This must read the layout before the first PlaceLabel, which overwrites the same fields.
    const auto remember = [](SceneObject* label, Placement& place) {
        if (RectTransform* rt = label ? label->GetComponent<RectTransform>() : nullptr) {
            place = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition(),
                     rt->sizeDelta};
        }
    };
    remember(tapLabel.get(), tapPlace_);
    remember(swipeLabel.get(), swipePlace_);
}

void TapIndicator::LateUpdate() {
    PlaceShownLabel(); // the screen may have changed size
}

void TapIndicator::OnDestroy() {
    seq.Kill();
    // Another indicator's Awake may have taken over the instance already, and then it must stay.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

// The hand keeps its position and point_, so a later tap hint without a target shows at the same
// spot.
void TapIndicator::Stop() {
    seq.Kill();
    None();
    ShowLabel(nullptr);
}

// Null hides both lines.
void TapIndicator::ShowLabel(SceneObject* label) {
    for (SceneObject* l : {tapLabel.get(), swipeLabel.get()}) {
        if (l) {
            l->SetActive(l == label);
        }
    }
    PlaceShownLabel();
}

void TapIndicator::PlaceShownLabel() {
    if (tapLabel && tapLabel->activeSelf()) {
        PlaceLabel(tapLabel.get(), tapPlace_);
    }
    if (swipeLabel && swipeLabel->activeSelf()) {
        PlaceLabel(swipeLabel.get(), swipePlace_);
    }
}

void TapIndicator::PlaceLabel(SceneObject* label, const Placement& authored) {
    RectTransform* rt = label->GetComponent<RectTransform>();
    RectTransform* hand = GetComponent<RectTransform>();
    if (!rt || !hand) {
        return;
    }
    // Each call starts from the authored layout. Without this reset, the flip and shift made below
    // would become the base of the next frame's placement.
    rt->anchorMin = authored.anchorMin;
    rt->anchorMax = authored.anchorMax;
    rt->pivot = authored.pivot;
    rt->SetAnchoredPosition(authored.position);
    // A line that wraps gets the height of its lines, so it does not spill onto the hand.
    rt->sizeDelta = authored.size;
    // The width is set by now, and the preferred height depends on it. With an authored height of
    // 40, a text that needs 70 gets 70 and one that needs 30 keeps 40.
    if (Text* text = label->GetComponent<Text>()) {
        rt->sizeDelta.y = std::max(authored.size.y, text->preferredHeight());
    }
    Vec4 box = ScreenBox(*rt);
    if (box.y < 0.0f) {
        // Under the hand is off the screen: above the finger's spot instead.
        rt->anchorMin = hand->pivot;
        rt->anchorMax = hand->pivot;
        // Mirroring the pivot turns a label hung by its top edge (1) into one standing on its
        // bottom edge (0), so a taller text grows away from the hand.
        rt->pivot = Vec2(authored.pivot.x, 1.0f - authored.pivot.y);
        rt->SetAnchoredPosition(Vec2(authored.position.x, kLabelClearance));
        box = ScreenBox(*rt);
    }
    const Vec2 shift(IntoScreen(box.x, box.z, static_cast<float>(Device::screenWidth())),
                     IntoScreen(box.y, box.w, static_cast<float>(Device::screenHeight())));
    // The shift is in pixels but the anchored position is in the overlay's units: at a scale of 2,
    // -100 pixels become -50 units. A scale of zero would divide by zero, so the label then stays
    // unshifted.
    const Vec3 scale = label->transform().lossyScale();
    if (shift != Vec2(0.0f) && scale.x > 0.0f && scale.y > 0.0f) {
        rt->SetAnchoredPosition(rt->anchoredPosition() + shift / Vec2(scale.x, scale.y));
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
    PlaceShownLabel();
}

const char* TapIndicator::TapLineKey(TapOn what) {
    switch (what) {
    case TapOn::Tile:
        return "hint_tap";
    case TapOn::Button:
        return "hint_tap_button";
    case TapOn::Block:
        break;
    }
    return "";
}

void TapIndicator::IndicateTap(SceneObject* t, TapOn what) {
    // The handle is tested in every round. Once it is empty the lambda returns false and the loop
    // goes on at the last point.
    StartTapLoop(
        [target = Handle<SceneObject>(t)](Vec3& p) {
            if (target) {
                p = target->transform().position();
            }
            return static_cast<bool>(target);
        },
        what);
}

void TapIndicator::IndicateTapOn(Tile* tile) {
    StartTapLoop(
        [target = Handle<Tile>(tile)](Vec3& p) {
            if (target) {
                p = target->FacePoint();
            }
            return static_cast<bool>(target);
        },
        TapOn::Tile);
}

void TapIndicator::IndicateTap(TapOn what) {
    StartTapLoop(nullptr, what);
}

void TapIndicator::IndicateTapAt(Vec2 screenPoint, TapOn what) {
    // Without a target the loop does not move the hand, so the one MoveTo below holds for all
    // rounds.
    StartTapLoop(nullptr, what);
    MoveTo(screenPoint);
}

void TapIndicator::StartTapLoop(std::function<bool(Vec3&)> where, TapOn what) {
    seq.Kill();
    None();
    // One line object for every tap: its key says what the tapped thing does.
    const char* key = TapLineKey(what);
    LocalizedString* line = tapLabel ? tapLabel->GetComponent<LocalizedString>() : nullptr;
    // The key is changed before ShowLabel, which measures the text to place it. With an empty key
    // or no LocalizedString the label is hidden, so no line from an earlier hint stays up.
    if (line && *key) {
        line->key = key;
        line->TriggerUpdate();
    }
    ShowLabel(line && *key ? tapLabel.get() : nullptr);
    seq = Tween::Sequence();
    // The target is read again every round, so the hand follows a moving object.
    seq.AppendCallback([this, where = std::move(where)] {
        Vec3 p;
        // p is read only after `where` has returned true, which is when the lambdas fill it. A
        // round lasts 1.5 s, 0.5 s lifted and 1 s touching, and the hand stands still between two
        // readings.
        if (where && mainCam && where(p)) {
            const Vec3 s = mainCam->WorldToScreenPoint(p);
            MoveTo(Vec2(s.x, s.y));
        }
        NoTap();
    });
    seq.AppendInterval(0.5f);
    seq.AppendCallback([this] { Tap(); });
    seq.AppendInterval(1.0f);
    seq.SetLoops(-1).SetLink(gameObject());
}

// The swipe is half the shorter side long, centred across the screen at a quarter of its height.
// On 1920 by 1080, m is 540, so it runs from x = 690 to x = 1230 at y = 270.
Vec2 TapIndicator::SwipeStart(int w, int h) {
    const int m = std::min(w, h) / 2;
    return Vec2(static_cast<float>((w - m) / 2), static_cast<float>(h / 4));
}

Vec2 TapIndicator::SwipeEnd(int w, int h) {
    const int m = std::min(w, h) / 2;
    return Vec2(static_cast<float>((w + m) / 2), static_cast<float>(h / 4));
}

void TapIndicator::IndicateSwipeRight() {
    // The ends are fixed here in pixels, so a later change of screen size does not move a running
    // swipe.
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
    // Only x is animated; y can come from start because SwipeStart and SwipeEnd share the same
    // height.
    seq.Append(Tween::Float(start.x, end.x, 1.0f, [this, start](float x) {
                   MoveTo(Vec2(x, start.y));
               }).SetEase(Ease::InOutCubic));
    seq.AppendInterval(0.25f);
    seq.AppendCallback([this] { NoTap(); });
    seq.AppendInterval(0.25f);
    // Both hands stay hidden for the last second, so the jump back to the start is not seen. A
    // whole round takes 3 s.
    seq.AppendCallback([this] { None(); });
    seq.AppendInterval(1.0f);
    seq.SetLoops(-1).SetLink(gameObject());
}

} // namespace qv
