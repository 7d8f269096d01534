#include "player/Player.h"

#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "player/Fall.h"
#include "player/PathFinder.h"
#include "player/PlayerAnimation.h"
#include "world/IsoView.h"
#include "world/Stairs.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

Vec3 ToVec3(GridPos p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

bool IsStair(const Tile* t) {
    return dynamic_cast<const Stairs*>(t) != nullptr;
}

} // namespace

std::string Player::PlayerState::Key() const {
    const Vec3 up = rotation * Vec3(0, 1, 0);
    return "player " + World::GetCoordinates(position - up).ToString() + " up " +
           World::GetCoordinates(up).ToString();
}

void Player::Reflect(FieldVisitor& v) {
    QV_FIELD(v, clippingPlane);
    QV_FIELD(v, concentricParticleSystem);
}

void Player::Awake() {
    instance = this;
    World::SetWalker(this);
    mover = Tween::Sequence();
    World::AddRevertable(this);
    mainCam = Camera::main();
    pa = GetComponent<PlayerAnimation>();
}

void Player::Start() {
    // Objects built piece by piece get their camera and figure after the player.
    if (!mainCam) {
        mainCam = Camera::main();
    }
    if (!pa) {
        pa = GetComponent<PlayerAnimation>();
    }
}

void Player::OnDestroy() {
    mover.Kill();
}

PlayerAnimation* Player::Anim() {
    if (!pa) {
        pa = GetComponent<PlayerAnimation>();
    }
    return pa.get();
}

Camera* Player::MainCamera() {
    if (!mainCam) {
        mainCam = Camera::main();
    }
    return mainCam.get();
}

Vec3 Player::SightStep() {
    Camera* cam = MainCamera();
    return cam ? ToVec3(IsoView::LineOfSightStep(cam->transform().forward())) : Vec3(0.0f);
}

GridPos Player::GetCurrentPosition() const {
    return World::GetCoordinates(transform().position() - transform().up());
}

Tile* Player::TryGetCurrentTile() const {
    return World::TryGetTile(GetCurrentPosition());
}

Tile* Player::NextTile() const {
    return mover.IsActive() ? targetTile.get() : nullptr;
}

Tile* Player::PreviousTile() const {
    return mover.IsActive() ? currentTile.get() : nullptr;
}

void Player::MoveTo(Tile* t, Callback callback) {
    if (!InputManager::MayNavigate()) {
        return;
    }
    onMoveEnd = std::move(callback);
    if (currentTarget.get() == t) {
        return;
    }
    std::optional<TileStack> p = FindPathTo(t);
    if (p && !p->empty()) {
        path = std::move(*p);
        currentTarget = t;
        World::UndoStackPush(false);
        Move();
        return;
    }
    if (onMoveEnd) {
        World::UndoStackPush(false);
        // Taken out before it runs: the callback may start a walk with a callback of its own.
        Callback arrive = std::move(onMoveEnd);
        onMoveEnd = nullptr;
        arrive();
    }
}

void Player::Move() {
    if (path.empty()) {
        currentTarget = nullptr;
        if (onMoveEnd) {
            World::UndoStackPush(false);
            Callback arrive = std::move(onMoveEnd);
            onMoveEnd = nullptr;
            arrive();
        }
        return;
    }
    PlayerAnimation* anim = Anim();
    if (anim) {
        anim->StartWalk();
    }
    mover.Kill();

    Tile* from = TryGetCurrentTile();
    currentTile = from;
    Tile* to = path.back().get();
    path.pop_back();
    targetTile = to;
    // A tile destroyed since the search leaves nothing to step to.
    if (!to) {
        if (anim) {
            anim->StopWalk();
        }
        currentTarget = nullptr;
        return;
    }
    const bool onStairs = IsStair(from);
    const bool toStairs = IsStair(to);
    const Vec3 up = Up();
    const Vec3 position = transform().position();
    const Vec3 target =
        to->transform().position() + up * (toStairs ? kStairWalkHeight : kStandHeight);
    const Handle<Tile> leaving = from;
    const auto exitHook = [leaving] {
        if (Tile* t = leaving.get()) {
            t->OnPlayerExit();
        }
    };
    Transform& tr = transform();
    // Walks from `start` to `end` by way of the step's middle point, facing where it goes.
    const auto walk = [&](const Vec3& start, const Vec3& end) {
        const Vec3 mid = GetIntermediate(start, end, onStairs, toStairs);
        mover.Append(Tween::Move(tr, mid, glm::length(mid - start) * kStepTimePerUnit)
                         .SetEase(Ease::Linear));
        mover.Append(
            Tween::Move(tr, end, glm::length(end - mid) * kStepTimePerUnit).SetEase(Ease::Linear));
        if (anim) {
            anim->TurnTowards(end - start, kStepTimePerUnit);
        }
    };

    if (glm::length(target - position) <= kPlainStepReach) {
        mover = Tween::Sequence();
        mover.AppendCallback(exitHook);
        walk(position, target);
        mover.AppendCallback([this] { EnterTile(); });
        return;
    }

    // A step across a connection that exists only in the picture: it must still be there.
    const std::vector<Tile*> back = to->GetNeighboursByNormal(World::GetCoordinates(up));
    if (!from || std::find(back.begin(), back.end(), from) == back.end()) {
        if (anim) {
            anim->StopWalk();
        }
        currentTarget = nullptr;
        return;
    }
    const Vec3 c = SightStep();
    InputManager::SetMode(InputManager::UI_ONLY);
    exitHook();
    mover = Tween::Sequence();
    if (glm::dot(target, c) < glm::dot(position, c)) {
        // Towards the camera: jump along the line of sight first, then walk in the picture.
        const float k = std::trunc(target.y - position.y + 0.6f);
        Vec3 jumpFrom = position - c * k;
        if (onStairs && toStairs) {
            jumpFrom -= c;
        }
        tr.SetPosition(jumpFrom);
        walk(jumpFrom, target);
        mover.AppendCallback([] { InputManager::SetMode(InputManager::FULL_INTERACTION); });
        mover.AppendCallback([this] { EnterTile(); });
        return;
    }
    // Away from the camera: walk in the picture first, then jump to the real place.
    const float k = std::trunc(position.y - target.y + 0.6f);
    Vec3 via = target - c * k;
    if (toStairs && onStairs) {
        via -= c;
    }
    walk(position, via);
    mover.AppendCallback([this, target] {
        transform().SetPosition(target);
        InputManager::SetMode(InputManager::FULL_INTERACTION);
        EnterTile();
    });
}

Vec3 Player::GetIntermediate(Vec3 from, Vec3 to, bool onStairs, bool toStairs) const {
    const Vec3 up = Up();
    Vec3 mid = (from + to) / 2.0f;
    const bool rising = glm::dot(to, up) > glm::dot(from, up);
    // The figure's path follows the slope: it dips onto a stair going up and off one going
    // down, and bulges the other way round.
    if ((rising && toStairs && !onStairs) || (!rising && onStairs && !toStairs)) {
        mid -= up * 0.25f;
    }
    if ((rising && onStairs && !toStairs) || (!rising && toStairs && !onStairs)) {
        mid += up * 0.25f;
    }
    return mid;
}

bool Player::EnterTile() {
    Tile* tile = TryGetCurrentTile();
    if (PlayerAnimation* anim = Anim()) {
        anim->StopWalk();
    }
    if (!tile) {
        return false;
    }
    const float wait = tile->OnPlayerEnter();
    if (wait <= kHoldThreshold) {
        TellEntry(*tile, false);
        if (stopOnNextTile) {
            StopWalking(true);
        } else {
            Move();
        }
        return false;
    }
    // The tile holds the player and carries it along while it moves.
    currentTarget = nullptr;
    transform().SetParent(&tile->transform(), true);
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    TellEntry(*tile, true);
    mover.Kill();
    mover = Tween::Sequence();
    mover.AppendInterval(wait);
    mover.AppendCallback([this] {
        mover.Kill();
        transform().SetParent(nullptr, true);
        mover = Tween::Sequence();
        mover.AppendCallback([this] {
            mover.Kill();
            InputManager::SetMode(InputManager::FULL_INTERACTION);
            CheckForCollision();
        });
    });
    return true;
}

void Player::SetEntryListener(const std::string& name, EntryListener listener) {
    for (auto& [n, l] : entryListeners_) {
        if (n == name) {
            l = std::move(listener);
            return;
        }
    }
    entryListeners_.emplace_back(name, std::move(listener));
}

void Player::TellEntry(Tile& tile, bool held) {
    for (const auto& [name, listener] : entryListeners_) {
        if (listener) {
            listener(tile, held);
        }
    }
}

void Player::StopWalking(bool stopImmediatly) {
    if (!stopImmediatly) {
        stopOnNextTile = true;
        return;
    }
    mover.Kill();
    if (PlayerAnimation* anim = Anim()) {
        anim->StopWalk();
    }
    stopOnNextTile = false;
    // The walk is over: a later tap on the same destination must start it again.
    currentTarget = nullptr;
}

void Player::Death() {
    dead = true;
    if (PlayerAnimation* anim = Anim()) {
        anim->Die();
    }
}

void Player::ResetAfterDeath() {
    if (World::undoStack.empty()) {
        // Nothing was done since the level began, so there is no snapshot of its start to go
        // back to: the level starts over from its file. The load waits for the end of the frame.
        SceneManager::LoadScene(SceneManager::GetActiveScene().name());
    } else {
        World::Reset();
    }
    dead = false;
}

Tile* Player::LandingTile(const RaycastHit& hit) {
    SceneObject* o = hit.gameObject();
    if (!o) {
        return nullptr;
    }
    if (Tile* t = o->GetComponent<Tile>()) {
        return t;
    }
    for (const auto& [name, hook] : landingHooks_) {
        if (Tile* t = hook(*o)) {
            return t;
        }
    }
    return nullptr;
}

void Player::SetLandingHook(const std::string& name, LandingHook hook) {
    for (auto& [n, h] : landingHooks_) {
        if (n == name) {
            h = std::move(hook);
            return;
        }
    }
    landingHooks_.emplace_back(name, std::move(hook));
}

void Player::TryFall() {
    const GridPos cell = GetCurrentPosition();
    if (dead || World::TryGetTile(cell)) {
        return;
    }
    path.clear();
    mover.Kill();
    InputManager::SetMode(InputManager::UI_ONLY);
    Camera* cam = MainCamera();
    if (CameraRotation* rotation = CameraRotation::instance) {
        rotation->ForceStopRotation();
        if (rotation->cam) {
            cam = rotation->cam;
        }
    }
    FallView view;
    view.up = Up();
    view.cameraForward = cam ? cam->transform().forward() : Vec3(0, 0, 1);
    view.cameraPosition = cam ? cam->transform().position() : Vec3(0.0f);
    view.maxCells = kMaxFallCells;
    view.landingTile = &Player::LandingTile;
    view.placeAtFirstCell = [this](const Vec3& p) { transform().SetPosition(p); };

    mover = Tween::Sequence();
    FallPlan plan = PlanFall(cell, view);
    Transform& tr = transform();
    // The first point is above the cell and the second one is taken at once; the first cell
    // fallen speeds up, the rest go at a steady pace.
    for (size_t k = 2; k < plan.trajectory.size(); ++k) {
        if (k == 2) {
            mover.Append(
                Tween::Move(tr, plan.trajectory[k], kFirstFallCellTime).SetEase(Ease::InQuad));
        } else {
            mover.Append(Tween::Move(tr, plan.trajectory[k], kFallCellTime).SetEase(Ease::Linear));
        }
    }
    const bool landed = plan.landed;
    fallTrajectory = std::move(plan.trajectory);
    rayCastA = std::move(plan.rayOrigins);
    rayCastB = std::move(plan.rayHits);
    raycastHit1 = plan.hit1;
    raycastHit2 = plan.hit2;
    if (landed) {
        mover.AppendCallback([this] {
            InputManager::SetMode(InputManager::FULL_INTERACTION);
            EnterTile();
        });
        return;
    }
    // The death sound plays as the fall begins; the level resets when the figure is gone.
    Death();
    mover.AppendCallback([this] { ResetAfterDeath(); });
}

void Player::CheckForCollision() {
    if (!World::TryGetTile(transform().position())) {
        return;
    }
    Log::Info("We are inside another object");
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    Death();
    mover.Kill();
    mover = Tween::Sequence();
    mover.AppendInterval(kCollisionDeathWait);
    mover.AppendCallback([this] { ResetAfterDeath(); });
}

std::shared_ptr<RevertableState> Player::GetRevertableState() {
    const Vec3 up = Up();
    Vec3 position;
    Tile* leaving = PreviousTile();
    if (World::offgridPush && leaving) {
        // In mid-step: the step may never end, so the tile being left is the place to return to.
        position = leaving->transform().position() +
                   up * (IsStair(leaving) ? kStairRestoreHeight : kStandHeight);
    } else {
        const GridPos cell = GetCurrentPosition();
        position = ToVec3(cell) +
                   up * (IsStair(World::TryGetTile(cell)) ? kStairRestoreHeight : kStandHeight);
    }
    return std::make_shared<PlayerState>(position, transform().rotation());
}

void Player::ApplyState(const RevertableState& state) {
    const PlayerState* s = StateAs<PlayerState>(state, "Player");
    if (!s) {
        return;
    }
    transform().SetParent(nullptr, true);
    transform().SetPosition(s->position);
    transform().SetRotation(s->rotation);
    path.clear();
    currentTarget = nullptr;
    dead = false;
    if (PlayerAnimation* anim = Anim()) {
        anim->StopWalk();
    }
    mover.Kill();
}

std::optional<Player::TileStack> Player::FindPathTo(Tile* destination) {
    Tile* start = TryGetCurrentTile();
    if (!start) {
        Log::Info("could not retrieve player position");
        return std::nullopt;
    }
    return FindPath(start, destination, World::GetCoordinates(transform().up()));
}

} // namespace qv
