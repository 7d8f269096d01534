/*
 * Pushes a block by one step, in two stages joined by the player's walk. PushTowards checks the
 * destination, looks for a tile to push from and stores pushtarget, pushdirection and camrot; on
 * arrival MoveStone reads them, slides the block and settles it on its new base. The block leaves
 * the grid during the tests and again during the slide, and each way out registers it again. A
 * push that has begun ends in EndMove, which hands input back, unless a restore or destruction
 * kills mover first.
 */
#include "mechanics/Pushblock.h"

#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "mechanics/ClippingPlane.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "player/Player.h"
#include "player/PlayerAnimation.h"
#include "world/World.h"

#include <algorithm>
#include <map>

namespace qv {

// The position is reduced to its grid cell, and a block without a carrier reads as standing on
// nothing.
std::string PushBlockState::Key() const {
    const SceneObject* carrier = parent.get();
    return "block " + World::GetCoordinates(position).ToString() + " on " +
           (carrier ? carrier->name() : std::string("nothing"));
}

namespace {

Vec3 ToVec3(GridPos p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

} // namespace

void Pushblock::Reflect(FieldVisitor& v) {
    Tile::Reflect(v);
    QV_FIELD(v, clipplane);
    QV_FIELD(v, copy);
    QV_FIELD(v, virtualTile);
}

void Pushblock::Start() {
    mr = GetComponent<MeshRenderer>();
    if (ClippingPlane* cp = clipplane.get()) {
        // Its own materials, so clipping this block leaves the others whole.
        if (MeshRenderer* r = mr.get()) {
            cp->mats = r->materials();
        }
        // Recorded while the plane is still in its authored place; ReattachParts returns it there
        // after a push has moved it.
        clipOriginalLocalPos = cp->transform().localPosition();
        clipOriginalLocalRot = cp->transform().localRotation();
    }
    Tile::Start();
    World::AddRevertable(this);
    all.push_back(this);
    firstframe = true;
}

void Pushblock::Update() {
    // ReattachParts sets this flag, so the copy stays visible until the next update after the
    // block has taken its place.
    if (deactivateCopy) {
        deactivateCopy = false;
        if (SceneObject* c = copy.get()) {
            c->SetActive(false);
        }
    }
    // A frame late, so every tile has registered on its own first frame.
    if (firstframe) {
        firstframe = false;
        SetupParent();
    }
}

void Pushblock::OnDestroy() {
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    mover.Kill();
    Tile::OnDestroy();
}

void Pushblock::PushTowards(GridPos direction) {
    // The block's own cell is free while the tests run.
    DeRegister();
    Player* player = Player::instance.get();
    const Vec3 position = transform().position();
    const Vec3 up = BlockUp();
    if (!player || !World::TryGetTile(position - up)) {
        RegisterPosition();
        return;
    }
    Tile* target = nullptr;
    // The callback stops at the first tile that is not null. A block at (2,1,0) with up (0,1,0),
    // pushed along (1,0,0), asks from its base cell (2,0,0); a tile found at (3,0,0) makes the
    // push target (3,1,0), which must be empty.
    GetNeighborInDirection(World::GetCoordinates(position - up), direction, [&target](Tile* t) {
        target = t;
        return t == nullptr;
    });
    if (!target || World::TryGetTile(target->transform().position() + up)) {
        RegisterPosition();
        return;
    }
    pushtarget = target->transform().position() + up;

    // The tile the player steps from onto the block's base: under the block along the player's
    // own up, which differs from the block's after a gravity swap.
    const Vec3 playerUp = player->transform().up();
    const GridPos sideCell = World::GetCoordinates(position - playerUp);
    Tile* base = World::TryGetTile(sideCell);
    VirtualTile* standIn = nullptr;
    if (!base) {
        Log::Info("playerdirectionalbaseTile is virtual");
        standIn = virtualTile.get();
        if (!standIn) {
            Log::Error("Pushblock " + name() + " has no virtualTile to stand in at " +
                           sideCell.ToString(),
                       this);
            RegisterPosition();
            return;
        }
        standIn->transform().SetPosition(ToVec3(sideCell));
        standIn->RegisterPosition();
        base = standIn;
    }
    std::vector<Tile*> yielded;
    // Collects what lies opposite to the push, then the loop below keeps the tiles that also lead
    // back to the base under the player's up direction. Being a neighbour one way is not enough.
    GetNeighborInDirection(sideCell, -direction, [&yielded](Tile* t) {
        if (t) {
            yielded.push_back(t);
        }
        return true;
    });
    const GridPos upCell = World::GetCoordinates(playerUp);
    std::vector<Tile*> candidates;
    for (Tile* t : yielded) {
        const std::vector<Tile*> next = t->GetNeighboursByNormal(upCell);
        if (std::find(next.begin(), next.end(), base) != next.end()) {
            candidates.push_back(t);
        }
    }
    // Taken out before any path is searched, so the walk cannot lead over a tile that exists just
    // for this test.
    if (standIn) {
        standIn->DeRegister();
    }
    if (candidates.empty()) {
        Log::Info("no tiles found that could be pushed from");
        RegisterPosition();
        return;
    }

    // Back in the grid before FindPathTo, so the walk is planned with the block in place.
    RegisterPosition();
    // Shortest walk wins; of equal walks the one found first.
    std::map<size_t, Tile*> byLength;
    for (Tile* c : candidates) {
        if (auto path = player->FindPathTo(c)) {
            byLength.try_emplace(path->size(), c);
        }
    }
    if (byLength.empty()) {
        return;
    }
    pushdirection = direction;
    camrot = CameraRotation::instance ? CameraRotation::instance->currentRotation : 0;
    // The block may be destroyed while the player walks; the handle is then empty and the arrival
    // does nothing.
    Handle<Pushblock> self(this);
    player->MoveTo(byLength.begin()->second, [self] {
        if (self) {
            self->MoveStone();
        }
    });
}

void Pushblock::MoveStone() {
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    DeRegister();
    const Vec3 position = transform().position();
    const Vec3 d = ToVec3(pushdirection);
    // From (2,1,0) to (3,1,0) the distance is 1, within the reach of 1.01, so the push is plain; a
    // target at (6,1,4) is about 5.7 away and goes through the picture.
    const bool throughPicture = glm::distance(position, pushtarget) > kPlainPushReach;
    if (throughPicture) {
        // The camera is locked from here; the picture must still be the one the push was
        // asked for, or the connection is not there any more.
        InputManager::SetMode(InputManager::UI_ONLY);
        const int now = CameraRotation::instance ? CameraRotation::instance->currentRotation : 0;
        if (camrot != now || !CameraRotation::IsIso()) {
            RegisterPosition();
            EndMove();
            return;
        }
        if (ClippingPlane* cp = clipplane.get()) {
            // The plane stands half a unit ahead, on the block's front face, and is detached so
            // that it stays put while the block slides through it.
            cp->transform().SetPosition(position + d * 0.5f);
            cp->transform().SetRotation(LookRotation(BlockUp(), d));
            cp->transform().SetParent(nullptr, true);
        }
        if (SceneObject* c = copy.get()) {
            // One step short of the target, so the copy covers the same distance in the same time
            // as the block.
            c->transform().SetPosition(pushtarget - d);
            c->SetActive(true);
            c->transform().SetParent(nullptr, true);
        }
    }
    // Looked up before the slide, because afterwards the block's position no longer leads to the
    // tile it left.
    const Handle<Tile> oldBase(World::TryGetTile(position - BlockUp()));
    if (Player* p = Player::instance.get()) {
        if (PlayerAnimation* pa = p->GetComponent<PlayerAnimation>()) {
            pa->TurnTowards(d, kTurnTime);
        }
    }
    mover.Kill();
    mover = Tween::Sequence();
    // The block moves a single unit even through the picture: with a target of (6,1,4) it slides
    // from (2,1,0) to (3,1,0), the copy from (5,1,4) to (6,1,4), and the callback then puts the
    // block at the target.
    mover.Append(Tween::Move(transform(), position + d, kSlideTime));
    if (throughPicture) {
        if (SceneObject* c = copy.get()) {
            mover.Join(Tween::Move(c->transform(), pushtarget, kSlideTime));
        }
    }
    mover.AppendCallback([this, oldBase] {
        if (auto* plate = dynamic_cast<TriggerPlate*>(oldBase.get())) {
            plate->OnPlayerExit();
        }
        // SetupParent looks beneath the current position, so the block must be at its target
        // before the new base and its plate can be found.
        transform().SetPosition(pushtarget);
        RegisterPosition();
        ReattachParts();
        InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
        auto* plate = dynamic_cast<TriggerPlate*>(SetupParent());
        if (!plate) {
            EndMove();
            return;
        }
        // The player rides along if the plate moves the tile it stands on.
        if (Player* p = Player::instance.get()) {
            if (Tile* under = p->TryGetCurrentTile()) {
                p->transform().SetParent(&under->transform(), true);
            }
        }
        // The plate answers with the seconds its effects need, and input stays restricted for that
        // long before EndMove runs.
        const float wait = plate->OnPlayerEnter();
        mover = Tween::Sequence();
        mover.AppendInterval(wait);
        mover.AppendCallback([this] { EndMove(); });
        mover.SetLink(this);
    });
    mover.SetLink(this);
}

// Also ends a push that was refused on arrival, so it must work when the player was never parented
// to a tile.
void Pushblock::EndMove() {
    if (Player* p = Player::instance.get()) {
        p->transform().SetParent(nullptr, true);
    }
    InputManager::SetMode(InputManager::FULL_INTERACTION);
}

// Returns the tile found, or null, in which case the block keeps the parent it had.
Tile* Pushblock::SetupParent() {
    Tile* base = World::TryGetTile(transform().position() - BlockUp());
    if (base) {
        transform().SetParent(&base->transform(), true);
    }
    return base;
}

// Serves both a finished push and a restore, which may come while the parts are detached.
void Pushblock::ReattachParts() {
    if (SceneObject* c = copy.get()) {
        c->transform().SetParent(&transform(), true);
    }
    if (ClippingPlane* cp = clipplane.get()) {
        cp->transform().SetParent(&transform(), true);
        cp->transform().SetLocalPosition(clipOriginalLocalPos);
        cp->transform().SetLocalRotation(clipOriginalLocalRot);
    }
    deactivateCopy = true;
}

std::shared_ptr<RevertableState> Pushblock::GetRevertableState() {
    const Transform* parent = transform().parent();
    return std::make_shared<PushBlockState>(transform().position(), transform().eulerAngles(),
                                            parent ? parent->gameObject() : nullptr);
}

void Pushblock::ApplyState(const RevertableState& s) {
    const auto* st = dynamic_cast<const PushBlockState*>(&s);
    if (!st) {
        Log::Error("tried to apply invalid state to pushblock!", this);
        return;
    }
    // Killed first, or the landing callback of an interrupted push would later move the block to
    // pushtarget and press a plate.
    mover.Kill();
    // Only the block itself: a plate it leaves or lands on restores its own record, which may
    // say down when the player or another block presses it.
    SceneObject* parent = st->parent.get();
    transform().SetPosition(st->position);
    transform().SetEulerAngles(st->eulers);
    ReattachParts();
    transform().SetParent(parent ? &parent->transform() : nullptr, true);
}

} // namespace qv
