/*
 * Replaces an orthographic view with a perspective one, once, when the player enters the tile.
 * OnPlayerEnter switches the camera and starts two separate sequences: anim opens the view and
 * swings cameraParent, while cut_ waits for the slowest triggered platform, then restarts the undo
 * history and gives input back. Until that cut, LateUpdate keeps correcting the rig distance
 * through KeepFraming. ApplyState makes the tile usable again when a record from before the step
 * is restored.
 */
#include "mechanics/PerspectiveCamTile.h"

#include "input/InputManager.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "world/World.h"

#include <algorithm>

namespace qv {

void PerspectiveCamTile::Reflect(FieldVisitor& v) {
    Tile::Reflect(v);
    QV_FIELD(v, cameraParent);
    QV_FIELD(v, movementsToTrigger);
    QV_FIELD(v, effect);
}

void PerspectiveCamTile::Awake() {
    Tile::Awake();
    World::AddRevertable(this);
    all.push_back(this);
}

Camera* PerspectiveCamTile::MainCamera() {
    if (!mainCam) {
        mainCam = Camera::main();
    }
    return mainCam.get();
}

float PerspectiveCamTile::ProjectionScale(const Camera& cam) {
    return glm::length(cam.projectionMatrix() * Vec4(1, 0, 0, 0));
}

// At distance D a perspective view is as large as the orthographic one when its projection scale
// divided by D equals orthoSize, hence D = scale / orthoSize. With a square picture and orthoSize
// 0.1, 1 degree gives about 114.6 / 0.1 = 1146 units and 50 degrees about 2.14 / 0.1 = 21.4. Only
// the length of the rig's local position changes; a rig at its parent's origin has no direction
// and stays there.
void PerspectiveCamTile::KeepFraming() {
    Camera* cam = MainCamera();
    Transform* rig = cam ? cam->transform().parent() : nullptr;
    if (!rig) {
        return;
    }
    const Vec3 p = rig->localPosition();
    const Vec3 d = glm::length(p) > 0.00001f ? glm::normalize(p) : Vec3(0.0f);
    rig->SetLocalPosition(d * ProjectionScale(*cam) / orthoSize);
}

float PerspectiveCamTile::OnPlayerEnter() {
    if (activated) {
        return 0.0f;
    }
    if (SceneObject* e = effect.get()) {
        e->SetActive(false);
    }
    active = true;
    activated = true;
    Camera* cam = MainCamera();
    if (cam) {
        // Must be read before the switch below, while the matrix is still the orthographic one.
        orthoSize = ProjectionScale(*cam);
        cam->fieldOfView = kStartFieldOfView;
        cam->orthographic = false;
        KeepFraming();
    }
    InputManager::SetMode(InputManager::NO_INTERACTION);
    anim.Kill();
    anim = Tween::Sequence();
    if (cam) {
        // The camera backs off in the same step as the view opens, so whatever follows the
        // camera later in the frame sees it where it is drawn from.
        anim.Append(Tween::Float(kStartFieldOfView, kFieldOfView, kShowTime, [this, cam](float f) {
                        cam->fieldOfView = f;
                        KeepFraming();
                    }).SetTarget(cam));
    }
    if (SceneObject* swing = cameraParent.get()) {
        anim.Join(Tween::LocalRotate(swing->transform(), Vec3(0, kSwing, 0), kShowTime));
    }
    // The show is the minimum: platforms that need 0.5 and 2 seconds make the wait 2, none at all
    // leaves it at 1.
    float wait = kShowTime;
    for (const MovementTrigger& t : movementsToTrigger) {
        if (Movement* m = t.m.get()) {
            wait = std::max(wait, m->Trigger(t.i, true));
        }
    }
    cut_.Kill();
    cut_ = Tween::Sequence();
    cut_.AppendInterval(wait);
    cut_.AppendCallback([this] {
        active = false;
        World::undoStack.clear();
        World::UndoStackPush(false);
        InputManager::SetMode(InputManager::FULL_INTERACTION);
    });
    return wait;
}

void PerspectiveCamTile::LateUpdate() {
    if (active) {
        KeepFraming();
    }
}

void PerspectiveCamTile::OnDisable() {
    // Stops only the camera show; cut_ keeps running because it is what returns input to the
    // player.
    anim.Kill();
}

void PerspectiveCamTile::OnDestroy() {
    anim.Kill();
    cut_.Kill();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::shared_ptr<RevertableState> PerspectiveCamTile::GetRevertableState() {
    return std::make_shared<State>(activated);
}

void PerspectiveCamTile::ApplyState(const RevertableState& state) {
    const State* s = StateAs<State>(state, "PerspectiveCamTile");
    // Only going from used back to unused needs work; a record that says used changes nothing.
    if (!s || !activated || s->activated) {
        return;
    }
    anim.Kill();
    // Undone mid-show: the cut that would end it must not wipe the history just restored.
    cut_.Kill();
    if (SceneObject* swing = cameraParent.get()) {
        swing->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    }
    if (Camera* cam = MainCamera()) {
        cam->orthographic = true;
    }
    active = false;
    activated = false;
}

} // namespace qv
