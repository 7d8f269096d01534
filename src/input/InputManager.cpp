#include "input/InputManager.h"

#include "input/KeyBindings.h"
#include "input/WorldInputRules.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"

namespace qv {

void InputManager::Reflect(FieldVisitor& v) {
    QV_FIELD(v, initialInputMode);
}

void InputManager::Awake() {
    // The player's chosen keys, read again with every level so a change in the settings holds.
    KeyBindings::Load();
    WorldInputRules::Install();
    stack.clear();
    PushMode(initialInputMode);
}

void InputManager::SetMode(InputMode mode) {
    // Before the level's InputManager exists there is no entry to replace.
    if (stack.empty()) {
        stack.push_back(mode);
    } else {
        stack.back() = mode;
    }
    UpdateTimeScale();
}

void InputManager::SetModeBelowMenu(InputMode mode) {
    size_t i = stack.size();
    while (i > 0 && stack[i - 1] == MENU) {
        --i;
    }
    if (i == stack.size() || i == 0) {
        SetMode(mode);
        return;
    }
    stack[i - 1] = mode;
    UpdateTimeScale();
}

InputManager::InputMode InputManager::GetMode() {
    // Without a level InputManager nothing is permitted (and time is not frozen).
    return stack.empty() ? NO_INTERACTION : stack.back();
}

void InputManager::PushMode(InputMode mode) {
    stack.push_back(mode);
    UpdateTimeScale();
}

void InputManager::PopMode() {
    if (stack.size() < 2) {
        Log::Error("tried to pop last InputMode?!");
        return;
    }
    stack.pop_back();
    UpdateTimeScale();
}

bool InputManager::IsBlocked() {
    return blockedUntil > Time::realtimeSinceStartup();
}

void InputManager::BlockAllFor(float duration) {
    blockedUntil = Time::realtimeSinceStartup() + duration;
}

void InputManager::UpdateTimeScale() {
    Time::SetTimeScale(MayUseTime() ? 1.0f : 0.0f);
}

} // namespace qv
