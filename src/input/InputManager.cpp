#include "input/InputManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"

namespace qv {

void InputManager::Reflect(FieldVisitor& v) {
    QV_FIELD(v, initialInputMode);
}

void InputManager::Awake() {
    stack_.clear();
    PushMode(initialInputMode);
}

void InputManager::SetMode(InputMode mode) {
    // Without a level's manager there is no entry to replace; the mode becomes the first one.
    if (stack_.empty()) {
        stack_.push_back(mode);
    } else {
        stack_.back() = mode;
    }
    UpdateTimeScale();
}

InputManager::InputMode InputManager::GetMode() {
    // Every level scene creates its manager first; outside one, nothing is held back.
    return stack_.empty() ? InputMode::FULL_INTERACTION : stack_.back();
}

void InputManager::PushMode(InputMode mode) {
    stack_.push_back(mode);
    UpdateTimeScale();
}

void InputManager::PopMode() {
    if (stack_.size() < 2) {
        Log::Error("tried to pop last InputMode?!");
        return;
    }
    stack_.pop_back();
    UpdateTimeScale();
}

bool InputManager::IsBlocked() {
    return blockedUntil_ > Time::realtimeSinceStartup();
}

void InputManager::BlockAllFor(float duration) {
    blockedUntil_ = Time::realtimeSinceStartup() + duration;
}

void InputManager::UpdateTimeScale() {
    Time::SetTimeScale(MayUseTime() ? 1.0f : 0.0f);
}

std::string InputManager::ModeName(InputMode mode) {
    switch (mode) {
    case InputMode::FULL_INTERACTION:
        return "FULL_INTERACTION";
    case InputMode::NO_PLAYER_MOVEMENT:
        return "NO_PLAYER_MOVEMENT";
    case InputMode::UI_ONLY:
        return "UI_ONLY";
    case InputMode::NO_INTERACTION:
        return "NO_INTERACTION";
    case InputMode::MENU:
        return "MENU";
    }
    return std::to_string(static_cast<int>(mode));
}

void InputManager::ResetAll() {
    stack_.clear();
    blockedUntil_ = 0.0f;
}

} // namespace qv
