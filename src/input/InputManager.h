#pragma once
// What the player may do right now: walk, turn the camera, zoom, press on-screen buttons, and
// whether game time runs. A stack of permission sets (top in force): game flow replaces the
// top, the menu pushes its own entry and pops it on close. A real-time block switches all four
// permissions off for a while. All state is static; the level's component resets it.
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace qv {

class InputManager : public Component {
    QV_COMPONENT(InputManager)
public:
    static constexpr int PLAYER_MOVEMENT = 1;
    static constexpr int CAMERA = 2;
    static constexpr int ZOOM = 4;
    static constexpr int UI = 8;
    static constexpr int FROZEN_TIME = 16;

    enum class InputMode {
        FULL_INTERACTION = 15,
        NO_PLAYER_MOVEMENT = 14,
        UI_ONLY = 12, // zoom stays allowed
        NO_INTERACTION = 0,
        MENU = 24,
        MENU_NO_INTERACTION = 24,
    };

    // The bottom entry of the level.
    InputMode initialInputMode = InputMode::FULL_INTERACTION;
    void Reflect(FieldVisitor& v) override;

    static void SetMode(InputMode mode);
    static InputMode GetMode();
    static void PushMode(InputMode mode);
    static void PopMode();

    static bool MayNavigate() { return Allows(PLAYER_MOVEMENT); }
    static bool MayUseCamera() { return Allows(CAMERA); }
    static bool MayZoom() { return Allows(ZOOM); }
    static bool MayUseUI() { return Allows(UI); }
    static bool MayUseTime() { return (static_cast<int>(GetMode()) & FROZEN_TIME) == 0; }
    static bool IsBlocked();
    static void BlockAllFor(float duration);

    static const std::vector<InputMode>& stack() { return stack_; }
    static float blockedUntil() { return blockedUntil_; }
    static std::string ModeName(InputMode mode);
    // Forgets everything, as at the start of a run (tests).
    static void ResetAll();

protected:
    void Awake() override;

private:
    static bool Allows(int bit) { return !IsBlocked() && (static_cast<int>(GetMode()) & bit) != 0; }
    static void UpdateTimeScale();

    static inline std::vector<InputMode> stack_;
    static inline float blockedUntil_ = 0.0f;
};

} // namespace qv
