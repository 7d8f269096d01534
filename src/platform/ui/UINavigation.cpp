#include "platform/ui/UINavigation.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kStickThreshold = 0.5f;
constexpr float kMaxAngleCos = 0.34f; // about 70 degrees either side

// Centre of a control on screen (overlay canvases are in screen pixels).
Vec2 ScreenCentre(Selectable* s) {
    auto* rt = s->GetComponent<RectTransform>();
    if (!rt) {
        const Vec3 p = s->transform().position();
        return Vec2(p.x, p.y);
    }
    Vec3 c[4];
    rt->GetWorldCorners(c);
    return Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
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

Selectable* UINavigation::focused() const {
    return focused_.get();
}

void UINavigation::Focus(Selectable* s) {
    focused_ = s;
    PlaceFrame();
}

std::vector<Selectable*> UINavigation::Candidates() const {
    std::vector<Selectable*> out;
    if (!root_ || !root_->activeInHierarchy()) {
        return out;
    }
    for (Selectable* s : root_->GetComponentsInChildren<Selectable>()) {
        if (s->IsInteractable()) {
            out.push_back(s);
        }
    }
    return out;
}

bool UINavigation::Move(Vec2 direction) {
    if (glm::length(direction) < 1e-3f) {
        return false;
    }
    const auto all = Candidates();
    Selectable* from = focused_.get();
    if (!from || !from->IsInteractable()) {
        if (all.empty()) {
            return false;
        }
        Focus(all.front());
        return true;
    }
    const Vec2 d = glm::normalize(direction);
    const Vec2 here = ScreenCentre(from);
    Selectable* best = nullptr;
    // Controls within the cone first; failing those, anything on that side of the focus.
    for (float minCos : {kMaxAngleCos, 0.05f}) {
        float bestScore = 1e30f;
        for (Selectable* s : all) {
            if (s == from) {
                continue;
            }
            const Vec2 v = ScreenCentre(s) - here;
            const float len = glm::length(v);
            if (len < 1.0f) {
                continue;
            }
            const float c = glm::dot(v / len, d);
            if (c < minCos) {
                continue;
            }
            // Straight ahead beats a nearer control off to the side.
            const float score = len * (1.0f + 3.0f * (1.0f - c));
            if (score < bestScore) {
                bestScore = score;
                best = s;
            }
        }
        if (best) {
            break;
        }
    }
    if (!best) {
        return false;
    }
    Focus(best);
    return true;
}

bool UINavigation::Submit() {
    Selectable* s = focused_.get();
    if (!s || !s->IsInteractable()) {
        return false;
    }
    PointerEventData e;
    e.position = e.pressPosition = ScreenCentre(s);
    e.hit = e.pressTarget = s->gameObject();
    ExecuteEvents::Execute<IPointerClickHandler>(
        s->gameObject(), [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
    return true;
}

void UINavigation::PlaceFrame() {
    RectTransform* f = frame.get();
    if (!f) {
        return;
    }
    Selectable* s = focused_.get();
    const bool show = s && root_ && Input::lastDevice() == InputDevice::Keys;
    f->gameObject()->SetActive(show);
    if (!show) {
        return;
    }
    // The frame rides on the control, so it follows scrolling and layout.
    if (f->transform().parent() != &s->transform()) {
        f->transform().SetParent(&s->transform(), false);
    }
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

    if (focused_ && !focused_->IsInteractable()) {
        focused_ = nullptr;
    }
    if (glm::length(step) > 0.0f) {
        // A focused slider takes left and right as value steps.
        auto* slider = dynamic_cast<Slider*>(focused_.get());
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
