#pragma once
// What the user may do at any moment: walk, turn the camera, zoom, use the on-screen buttons,
// and whether game time runs. The state is a stack of permission sets whose top is in force:
// game flow replaces the top, the menu pushes its own entry and pops it when it closes. A
// separate real-time block switches everything off for a short while. All of it is class-wide;
// the level's InputManager resets the stack when created.
#include "platform/core/Component.h"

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

    enum InputMode {
        FULL_INTERACTION = 15,
        NO_PLAYER_MOVEMENT = 14,
        UI_ONLY = 12, // zoom stays allowed
        NO_INTERACTION = 0,
        MENU = 24,
        MENU_NO_INTERACTION = 24,
    };

    // The mode stack, bottom first; the back is in force.
    static inline std::vector<InputMode> stack;
    // Real time (seconds since start) until which all permissions are off. Outlives scenes.
    static inline float blockedUntil = 0.0f;

    InputMode initialInputMode = FULL_INTERACTION;

    void Reflect(FieldVisitor& v) override;

    static void SetMode(InputMode mode);
    // Sets the game flow's mode under an open menu: the menu's entries stay on top (the level
    // stays frozen) and closing the menu gives this mode back. Without a menu open, SetMode.
    static void SetModeBelowMenu(InputMode mode);
    static InputMode GetMode();
    static void PushMode(InputMode mode);
    static void PopMode();

    static bool MayNavigate() { return Allows(PLAYER_MOVEMENT); }
    static bool MayUseCamera() { return Allows(CAMERA); }
    static bool MayZoom() { return Allows(ZOOM); }
    static bool MayUseUI() { return Allows(UI); }
    static bool MayUseTime() { return (GetMode() & FROZEN_TIME) == 0; }
    static bool IsBlocked();
    static void BlockAllFor(float duration);

protected:
    void Awake() override;

private:
    static bool Allows(int bit) { return !IsBlocked() && (GetMode() & bit) != 0; }
    static void UpdateTimeScale();
};

} // namespace qv
