/*
 * Collects a figure's materials for the clipping plane that hides its lower part. The clone does
 * this for itself on start and then switches itself off until it is needed.
 */
#include "abilities/PlayerClone.h"

#include "mechanics/ClippingPlane.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Renderer.h"

namespace qv {

void PlayerClone::Reflect(FieldVisitor& v) {
    QV_FIELD(v, clippingPlane);
}

bool PlayerClone::ClipFigure(SceneObject& figure, SceneObject* clipRoot) {
    ClippingPlane* plane =
        clipRoot ? clipRoot->GetComponentInChildren<ClippingPlane>(true) : nullptr;
    if (!plane) {
        return false;
    }
    const PlayerClone* owner = figure.GetComponent<PlayerClone>();
    plane->mats.clear();
    for (Renderer* r : figure.GetComponentsInChildren<Renderer>(true)) {
        // The nearest clone above a renderer decides whose it is. For the player, owner is null,
        // so the renderers of a carried clone are skipped.
        if (r->gameObject()->GetComponentInParent<PlayerClone>() != owner) {
            continue;
        }
        for (const auto& m : r->materials()) {
            plane->mats.push_back(m);
        }
    }
    return true;
}

void PlayerClone::Awake() {
    instance = this;
}

void PlayerClone::Start() {
    ClipFigure(*gameObject(), clippingPlane.get());
    gameObject()->SetActive(false);
}

} // namespace qv
