/*
 * Turns its own object off in Awake, with no condition tested.
 */
#include "presentation/DeactivateOnMobile.h"

#include "platform/core/SceneObject.h"

namespace qv {

void DeactivateOnMobile::Awake() {
    gameObject()->SetActive(false);
}

} // namespace qv
