/*
 * Flips the player when the button is pressed, provided navigation is allowed at that moment.
 * Active() searches the scene for a control that is enabled.
 */
#include "mechanics/Swap.h"

#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "player/Player.h"

namespace qv {

void Swap::Awake() {
    if (Button* b = GetComponent<Button>()) {
        b->onClick.AddListener([this] { SwapGravity(); });
    }
}

void Swap::SwapGravity() {
    Player* p = Player::instance.get();
    if (!p || !InputManager::MayNavigate()) {
        return;
    }
    Transform& t = p->transform();
    // Euler angles along the right axis, applied in the player's own frame.
    t.SetRotation(t.rotation() * EulerToQuat(t.right() * 180.0f));
    // The turn has to come first, so that the fall starts from the new orientation.
    p->TryFall();
}

// Null too when no engine is current.
Swap* Swap::Active() {
    const Engine* e = Engine::current();
    if (!e) {
        return nullptr;
    }
    for (Swap* s : e->FindObjectsOfType<Swap>()) {
        if (s->isActiveAndEnabled()) {
            return s;
        }
    }
    return nullptr;
}

} // namespace qv
