/*
 * Turns key and controller input into a selected target and a click on it. Update reads the input
 * and calls Show, Move, Confirm or Hide; Show and Move choose from VisibleTargets, which gathers
 * the tiles and the registered sources anew on each call. The choice is made between screen
 * points, while the marker is placed in the world from the target's object and offset. Showing and
 * hiding also tell KeyBindings who has the arrow keys, so shown_ must change through Show and Hide
 * alone.
 */
#include "input/TileCursor.h"

#include "input/InputManager.h"
#include "input/KeyBindings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kStickThreshold = 0.5f;
// A target counts as lying in a direction within this angle of it.
constexpr float kMaxAngleCos = 0.5f; // 60 degrees

// Walks both parent chains, because the collider that was hit may sit on a child of the target or
// on one of its parents. Siblings do not count.
bool IsSelfOrRelative(const SceneObject* hit, const SceneObject* target) {
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject() == target) {
            return true;
        }
    }
    for (const Transform* t = target ? &target->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject() == hit) {
            return true;
        }
    }
    return false;
}

Vec3 Up() {
    return TileCursor::upAxis ? TileCursor::upAxis() : Vec3(0.0f, 1.0f, 0.0f);
}

} // namespace

// The offset is added in world axes and does not turn with the object. Without an object it is
// itself the world point.
Vec3 TileCursor::Target::Point() const {
    return object ? object->transform().position() + offset : offset;
}

void TileCursor::Reflect(FieldVisitor& v) {
    QV_FIELD(v, marker);
    QV_FIELD(v, repeatDelay);
}

void TileCursor::AddTargetSource(const std::string& name, TargetSource source) {
    // A replaced source keeps its place in the order.
    for (auto& [n, s] : sources_) {
        if (n == name) {
            s = std::move(source);
            return;
        }
    }
    sources_.emplace_back(name, std::move(source));
}

void TileCursor::ResetSources() {
    sources_.clear();
    upAxis = nullptr;
    playerPosition = nullptr;
}

void TileCursor::Awake() {
    instance = this;
    if (marker) {
        marker->SetActive(false);
    }
}

void TileCursor::OnDestroy() {
    // If a newer cursor has already taken over instance, destroying this one must not take the
    // arrow keys away from it.
    if (instance.get() == this) {
        KeyBindings::SetCursorActive(false);
    }
}

std::vector<std::pair<TileCursor::Target, Vec2>> TileCursor::VisibleTargets() const {
    std::vector<Target> all;
    const Vec3 up = Up();
    World::grid().ForEach([&](GridPos, Tile* t) {
        // Only tiles with nothing standing on them can be walked to.
        if (!World::TryGetTile(t->pos + World::GetCoordinates(up))) {
            all.push_back({Handle<SceneObject>(t->gameObject()), up * 0.5f});
        }
    });
    for (auto& [name, source] : sources_) {
        source(all);
    }
    std::vector<std::pair<Target, Vec2>> out;
    const Camera* cam = Camera::main();
    if (!cam) {
        return out;
    }
    const float w = static_cast<float>(Device::screenWidth());
    const float h = static_cast<float>(Device::screenHeight());
    for (Target& t : all) {
        if (!t.object) {
            continue;
        }
        const Vec3 s = cam->WorldToScreenPoint(t.Point());
        // A point behind the camera has z of zero or less and could still project inside the
        // screen, so depth is tested along with the edges.
        if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > w || s.y > h) {
            continue;
        }
        // Seen when the first collider under its screen point belongs to it.
        RaycastHit hit;
        if (!Physics::Raycast(cam->ScreenPointToRay(Vec2(s.x, s.y)), hit) ||
            !IsSelfOrRelative(hit.gameObject(), t.object.get())) {
            continue;
        }
        out.emplace_back(t, Vec2(s.x, s.y));
    }
    return out;
}

void TileCursor::Show() {
    const auto targets = VisibleTargets();
    // With nothing to point at the cursor stays hidden, and the arrows stay with the game.
    if (targets.empty()) {
        return;
    }
    // Under the player, else where the cursor was last, else the middle of the screen.
    Vec2 from = lastPoint_.x >= 0.0f ? lastPoint_
                                     : Vec2(static_cast<float>(Device::screenWidth()) * 0.5f,
                                            static_cast<float>(Device::screenHeight()) * 0.5f);
    // The player's position overrides the starting point chosen above. The nearest target to it on
    // screen wins, whatever its depth.
    if (playerPosition && Camera::main()) {
        const Vec3 feet = Camera::main()->WorldToScreenPoint(playerPosition());
        from = Vec2(feet.x, feet.y);
    }
    const auto best = std::min_element(targets.begin(), targets.end(), [&](auto& a, auto& b) {
        return glm::length(a.second - from) < glm::length(b.second - from);
    });
    target_ = best->first;
    lastPoint_ = best->second;
    shown_ = true;
    KeyBindings::SetCursorActive(true);
    PlaceMarker();
}

void TileCursor::Hide() {
    shown_ = false;
    // With no held direction remembered, the next push counts as new and acts at once instead of
    // waiting for repeatAt_.
    heldDirection_ = Vec2(0.0f);
    KeyBindings::SetCursorActive(false);
    if (marker) {
        marker->SetActive(false);
    }
}

bool TileCursor::Move(Vec2 direction) {
    if (!shown_ || glm::length(direction) < 1e-3f) {
        return false;
    }
    const Vec2 d = glm::normalize(direction);
    const auto targets = VisibleTargets();
    const Camera* cam = Camera::main();
    if (!cam || !target_.object) {
        return false;
    }
    // Projected afresh, since the target or the camera may have moved since lastPoint_ was stored.
    const Vec3 here3 = cam->WorldToScreenPoint(target_.Point());
    const Vec2 here(here3.x, here3.y);
    float bestScore = 1e30f;
    const Target* best = nullptr;
    Vec2 bestPoint(0.0f);
    for (auto& [t, p] : targets) {
        const Vec2 v = p - here;
        const float len = glm::length(v);
        // The length test also keeps the division below away from zero.
        if (len < 1.0f || t.object.get() == target_.object.get()) {
            continue;
        }
        // c is the cosine of the angle between the target and the wanted direction. At 100 pixels
        // the score is 100 straight ahead and 200 at 60 degrees, so a target 150 pixels away dead
        // ahead beats the second.
        const float c = glm::dot(v / len, d);
        if (c < kMaxAngleCos) {
            continue;
        }
        // Near and straight ahead first: a target off to the side counts as further away.
        const float score = len * (1.0f + 2.0f * (1.0f - c));
        // Ties (two tiles on the diagonals either side of an arrow) go to the upper, then the
        // left one, so a key always picks the same tile.
        const bool tie = best && std::fabs(score - bestScore) < 1e-3f * bestScore;
        // Scores within a thousandth of the best are ties. Heights within half a pixel count as
        // equal, so rounding in the projection does not decide between upper and left.
        if ((!tie && score < bestScore) ||
            (tie && (p.y > bestPoint.y + 0.5f ||
                     (std::fabs(p.y - bestPoint.y) <= 0.5f && p.x < bestPoint.x)))) {
            bestScore = score;
            best = &t;
            bestPoint = p;
        }
    }
    if (!best) {
        return false;
    }
    target_ = *best;
    lastPoint_ = bestPoint;
    PlaceMarker();
    return true;
}

bool TileCursor::Confirm() {
    if (!shown_ || !target_.object) {
        return false;
    }
    PointerEventData e;
    // Fills in what a real click would carry. Without a camera the screen position keeps its
    // default, but the click is still sent.
    e.worldPosition = target_.Point();
    e.hit = target_.object.get();
    e.pressTarget = target_.object.get();
    if (const Camera* cam = Camera::main()) {
        const Vec3 s = cam->WorldToScreenPoint(target_.Point());
        e.position = e.pressPosition = Vec2(s.x, s.y);
    }
    return ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
               target_.object.get(), [&e](IPointerClickHandler& h) { h.OnPointerClick(e); }) !=
           nullptr;
}

void TileCursor::PlaceMarker() {
    if (!marker) {
        return;
    }
    marker->SetActive(shown_ && target_.object);
    if (shown_ && target_.object) {
        // Lifted by 0.01 along the up axis, so the marker does not lie in the same plane as the
        // tile's top.
        marker->transform().SetPosition(target_.Point() + Up() * 0.01f);
        marker->transform().SetRotation(LookRotation(Up(), Vec3(0, 0, 1)));
    }
}

// Opposite buttons cancel out, and the d-pad and the stick add up. The result can be longer than
// 1; Move normalises it.
Vec2 TileCursor::ReadDirection() {
    Vec2 d(0.0f);
    if (Input::GetButton(GamepadButton::DPadLeft)) {
        d.x -= 1.0f;
    }
    if (Input::GetButton(GamepadButton::DPadRight)) {
        d.x += 1.0f;
    }
    if (Input::GetButton(GamepadButton::DPadUp)) {
        d.y += 1.0f;
    }
    if (Input::GetButton(GamepadButton::DPadDown)) {
        d.y -= 1.0f;
    }
    const Vec2 stick = Input::leftStick();
    // The length is tested, not each axis: (0.4, 0.4) is about 0.57 long and counts.
    if (glm::length(stick) > kStickThreshold) {
        d += stick;
    }
    return d;
}

void TileCursor::Update() {
    // The pointer took over, or the menu is open over the level.
    if (Input::lastDevice() == InputDevice::Pointer ||
        (InputManager::GetMode() & InputManager::FROZEN_TIME) != 0) {
        if (shown_) {
            Hide();
        }
        return;
    }
    // Arrow keys step once per press; the stick and the d-pad repeat while held.
    Vec2 step(0.0f);
    // Read only while shown, since the arrows otherwise belong to the game, and read raw, because
    // the bindings keep them from ordinary key checks once the cursor is active.
    if (shown_) {
        if (Input::GetRawKeyDown(Key::LeftArrow)) {
            step.x -= 1.0f;
        }
        if (Input::GetRawKeyDown(Key::RightArrow)) {
            step.x += 1.0f;
        }
        if (Input::GetRawKeyDown(Key::UpArrow)) {
            step.y += 1.0f;
        }
        if (Input::GetRawKeyDown(Key::DownArrow)) {
            step.y -= 1.0f;
        }
    }
    const Vec2 held = ReadDirection();
    const float now = Time::unscaledTime();
    if (glm::length(held) > 0.0f) {
        // A new push acts at once, then waits. With a delay of 0.35, a push at 2.0 s steps again
        // in the first frame from 2.35 s on. Changing direction without letting go does not
        // shorten the wait.
        if (glm::length(heldDirection_) == 0.0f || now >= repeatAt_) {
            step += held;
            repeatAt_ = now + repeatDelay;
        }
    }
    heldDirection_ = held;

    const bool toggle = Input::GetKeyDown(Key::Space);
    const bool confirm = Input::GetKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A);
    // The press that shows the cursor is used up by that: it neither moves the cursor nor clicks,
    // so the player sees the target first.
    if (!shown_) {
        if (toggle || confirm || glm::length(step) > 0.0f) {
            Show();
        }
        return;
    }
    if (toggle) {
        Hide();
        return;
    }
    // Moving comes before confirming, so when both arrive in one frame the click goes to the new
    // target.
    if (glm::length(step) > 0.0f) {
        Move(step);
    }
    if (confirm) {
        Confirm();
    }
    // Tiles ride platforms: the marker follows its target.
    if (target_.object && !target_.object->activeInHierarchy()) {
        Hide();
        return;
    }
    PlaceMarker();
}

} // namespace qv
