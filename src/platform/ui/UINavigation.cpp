#include "platform/ui/UINavigation.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kStickThreshold = 0.5f;
// A press looks inside a cone 45 degrees either side of its direction, so the four arrows
// share the screen between them.
constexpr float kConeSlope = 1.0f; // tan 45 degrees: sideways per unit ahead at the edge
// Each pixel off the axis counts as one more pixel away.
constexpr float kAsideWeight = 1.0f;
// Closer ahead than this (in pixels) is level with the focus, not ahead of it.
constexpr float kMinAhead = 1.0f;
// Failing the cone, a press takes what lies within 85 degrees of it, beyond the focus's edge.
constexpr float kWideSlope = 11.43f; // tan 85 degrees

// Centre of a control on screen (overlay canvases are in screen pixels).
Vec2 ScreenCentre(SceneObject* o) {
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) {
        const Vec3 p = o->transform().position();
        return Vec2(p.x, p.y);
    }
    Vec3 c[4];
    rt->GetWorldCorners(c);
    return Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

// Half the size of a control on screen.
Vec2 HalfSize(SceneObject* o) {
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) {
        return Vec2(0.0f);
    }
    Vec3 c[4];
    rt->GetWorldCorners(c);
    return Vec2(std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y)) * 0.5f;
}

// The scroll view a control lies in, or null.
const Transform* ScrollViewOf(SceneObject* o) {
    for (const Transform* t = o->transform().parent(); t; t = t->parent()) {
        if (t->gameObject()->GetComponent<ScrollRect>()) {
            return t;
        }
    }
    return nullptr;
}

// A control takes the focus while it can be used: a selectable while interactable, anything
// else that takes clicks while it is active.
bool Focusable(SceneObject* o) {
    if (!o || !o->activeInHierarchy() || !o->GetComponent<RectTransform>()) {
        return false;
    }
    if (auto* s = o->GetComponent<Selectable>()) {
        return s->IsInteractable();
    }
    return ExecuteEvents::HasHandler<IPointerClickHandler>(o);
}

} // namespace

void UINavigation::Reflect(FieldVisitor& v) {
    QV_FIELD(v, frame);
    QV_FIELD(v, frameOutset);
    QV_FIELD(v, repeatDelay);
    QV_FIELD(v, sliderStep);
}

void UINavigation::Awake() {
    instance = this;
    if (frame) {
        frame->gameObject()->SetActive(false);
    }
}

void UINavigation::SetRoot(SceneObject* root) {
    root_ = root;
    focused_ = nullptr;
    if (root && Input::lastDevice() == InputDevice::Keys) {
        const auto all = Candidates();
        if (!all.empty()) {
            Focus(all.front());
        }
    }
    PlaceFrame();
}

void UINavigation::Focus(SceneObject* o) {
    const bool changed = focused_.get() != o;
    focused_ = o;
    PlaceFrame();
    if (changed && o && onFocus) {
        onFocus(o);
    }
}

std::vector<SceneObject*> UINavigation::Candidates() const {
    std::vector<SceneObject*> out;
    if (!root_ || !root_->activeInHierarchy()) {
        return out;
    }
    // Page order: depth first, parents before children.
    std::vector<Transform*> todo{&root_->transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        if (!t->gameObject()->activeInHierarchy()) {
            continue;
        }
        if (t != &root_->transform() && Focusable(t->gameObject())) {
            out.push_back(t->gameObject());
        }
        for (int i = t->childCount(); i-- > 0;) {
            todo.push_back(t->GetChild(i));
        }
    }
    return out;
}

bool UINavigation::Move(Vec2 direction) {
    if (glm::length(direction) < 1e-3f) {
        return false;
    }
    const auto all = Candidates();
    SceneObject* from = focused_.get();
    if (!from || !Focusable(from)) {
        if (all.empty()) {
            return false;
        }
        Focus(all.front());
        return true;
    }
    // Inside a scroll view (the map) a press keeps to the view's own controls while one lies
    // that way; only then does it leave for the rest of the page. The fixed controls stay where
    // they are while the view scrolls, so they would otherwise catch presses depending on how
    // far it has scrolled.
    const Transform* view = ScrollViewOf(from);
    const Vec2 here = ScreenCentre(from);
    for (const bool inView : {true, false}) {
        if (inView && !view) {
            continue;
        }
        std::vector<SceneObject*> pool;
        std::vector<Vec2> offsets;
        for (SceneObject* s : all) {
            if (s != from && (!inView || ScrollViewOf(s) == view)) {
                pool.push_back(s);
                offsets.push_back(ScreenCentre(s) - here);
            }
        }
        const int i = NextInDirection(offsets, direction, HalfSize(from));
        if (i >= 0) {
            Focus(pool[static_cast<size_t>(i)]);
            return true;
        }
    }
    return false;
}

int UINavigation::NextInDirection(const std::vector<Vec2>& offsets, Vec2 direction, Vec2 halfSize) {
    if (glm::length(direction) < 1e-3f) {
        return -1;
    }
    const Vec2 d = glm::normalize(direction);
    // Half the focus's extent along the press: a control whose centre lies within it is level
    // with the focus, not ahead of it.
    const float level = std::fabs(d.x) * halfSize.x + std::fabs(d.y) * halfSize.y;
    // Inside the cone first; failing that, anything ahead of the focus, so that a press never
    // sticks while something lies that way.
    for (const float slope : {kConeSlope, kWideSlope}) {
        const float minAhead = slope == kConeSlope ? kMinAhead : std::max(kMinAhead, level);
        int best = -1;
        float bestScore = 0.0f;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const Vec2 v = offsets[i];
            const float ahead = glm::dot(v, d);
            const float aside = std::fabs(v.x * d.y - v.y * d.x);
            if (ahead < minAhead || aside > ahead * slope) {
                continue;
            }
            // Straight ahead beats a nearer control off to the side; the first in page order
            // wins a tie, so equal layouts always move the same way.
            const float score = ahead + kAsideWeight * aside;
            if (best < 0 || score < bestScore) {
                best = static_cast<int>(i);
                bestScore = score;
            }
        }
        if (best >= 0) {
            return best;
        }
    }
    return -1;
}

bool UINavigation::Submit() {
    SceneObject* o = focused_.get();
    if (!Focusable(o)) {
        return false;
    }
    PointerEventData e;
    e.position = e.pressPosition = ScreenCentre(o);
    e.hit = e.pressTarget = o;
    ExecuteEvents::Execute<IPointerClickHandler>(
        o, [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
    return true;
}

void UINavigation::PlaceFrame() {
    RectTransform* f = frame.get();
    if (!f) {
        return;
    }
    SceneObject* s = focused_.get();
    const bool show = s && root_ && Input::lastDevice() == InputDevice::Keys;
    f->gameObject()->SetActive(show);
    if (!show) {
        return;
    }
    // The frame rides on the control, so it follows scrolling and layout.
    if (f->transform().parent() != &s->transform()) {
        f->transform().SetParent(&s->transform(), false);
    }
    // Drawn after the control's own children, so it stays on top.
    f->transform().SetAsLastSibling();
    f->anchorMin = Vec2(0.0f);
    f->anchorMax = Vec2(1.0f);
    f->pivot = Vec2(0.5f);
    f->SetOffsetMin(Vec2(-frameOutset));
    f->SetOffsetMax(Vec2(frameOutset));
}

Vec2 UINavigation::Held() const {
    Vec2 d(0.0f);
    d.x += Input::GetButton(GamepadButton::DPadRight) ? 1.0f : 0.0f;
    d.x -= Input::GetButton(GamepadButton::DPadLeft) ? 1.0f : 0.0f;
    d.y += Input::GetButton(GamepadButton::DPadUp) ? 1.0f : 0.0f;
    d.y -= Input::GetButton(GamepadButton::DPadDown) ? 1.0f : 0.0f;
    if (glm::length(Input::leftStick()) > kStickThreshold) {
        d += Input::leftStick();
    }
    return d;
}

void UINavigation::Update() {
    if (!root_ || !root_->activeInHierarchy()) {
        if (frame && frame->gameObject()->activeSelf()) {
            frame->gameObject()->SetActive(false);
        }
        return;
    }
    if (Input::lastDevice() == InputDevice::Pointer) {
        PlaceFrame(); // hides it
        return;
    }
    if (suspended) {
        return;
    }
    Vec2 step(0.0f);
    step.x += Input::GetRawKeyDown(Key::RightArrow) ? 1.0f : 0.0f;
    step.x -= Input::GetRawKeyDown(Key::LeftArrow) ? 1.0f : 0.0f;
    step.y += Input::GetRawKeyDown(Key::UpArrow) ? 1.0f : 0.0f;
    step.y -= Input::GetRawKeyDown(Key::DownArrow) ? 1.0f : 0.0f;
    const Vec2 held = Held();
    const float now = Time::unscaledTime();
    if (glm::length(held) > 0.0f && (glm::length(heldDirection_) == 0.0f || now >= repeatAt_)) {
        step += held;
        repeatAt_ = now + repeatDelay;
    }
    heldDirection_ = held;

    if (focused_ && !Focusable(focused_.get())) {
        focused_ = nullptr;
    }
    if (glm::length(step) > 0.0f) {
        // A focused slider takes left and right as value steps.
        auto* slider = focused_ ? focused_->GetComponent<Slider>() : nullptr;
        if (slider && std::fabs(step.x) > std::fabs(step.y)) {
            const float range = slider->maxValue - slider->minValue;
            const float delta =
                (step.x > 0 ? 1.0f : -1.0f) * (slider->wholeNumbers ? 1.0f : range * sliderStep);
            slider->SetValue(
                std::clamp(slider->value() + delta, slider->minValue, slider->maxValue));
        } else {
            Move(step);
        }
    }
    if (Input::GetRawKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A)) {
        if (!focused_) {
            Move(Vec2(0.0f, -1.0f));
        } else {
            Submit();
        }
    }
    PlaceFrame();
}

} // namespace qv
