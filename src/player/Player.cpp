#include "player/Player.h"

#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "player/PlayerAnimation.h"
#include "world/IsoView.h"
#include "world/Stairs.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <queue>

namespace qv {

namespace {

// Squared length in 32-bit integers, wrapping as the integer arithmetic of the level data does.
std::int32_t SquaredLength(GridPos d) {
    const auto sq = [](std::int32_t v) {
        return static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(v);
    };
    return static_cast<std::int32_t>(sq(d.x) + sq(d.y) + sq(d.z));
}

Vec3 ToVec3(GridPos p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

bool IsStair(const Tile* t) {
    return dynamic_cast<const Stairs*>(t) != nullptr;
}

// The shortest decimal form that reads back as the same float.
std::string Decimal(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

std::string NameOf(const Object* o) {
    return o ? o->ToString() : std::string("null");
}

constexpr float kSqrt3 = 1.7320508f;
constexpr float kSqrt2 = 1.4142135f;

} // namespace

Player::AstarNode::AstarNode(Tile* tile, GridPos destination, AstarNode* preceding)
    : precedingNode(preceding), t(tile),
      hval(std::sqrt(static_cast<float>(SquaredLength(destination - tile->pos)))),
      gval((preceding ? preceding->gval : 0.0f) + cost) {}

void Player::AstarNode::UpdateGVal(AstarNode* newprecedingNode) {
    if (newprecedingNode && precedingNode && newprecedingNode->gval < precedingNode->gval) {
        precedingNode = newprecedingNode;
        gval = newprecedingNode->gval + cost;
    }
}

std::string Player::PlayerState::Key() const {
    const Vec3 up = rotation * Vec3(0, 1, 0);
    return "player " + World::GetCoordinates(position - up).ToString() + " up " +
           World::GetCoordinates(up).ToString();
}

void Player::Reflect(FieldVisitor& v) {
    QV_FIELD(v, clippingPlane);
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

void Player::StopWalking(bool stopImmediately) {
    if (!stopImmediately) {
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

bool Player::FallRay(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
    hit = RaycastHit{};
    if (!Physics::Raycast(origin, direction, hit)) {
        hit = RaycastHit{};
        return false;
    }
    rayCastA.push_back(origin);
    rayCastB.push_back(hit.point);
    return true;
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
    const Vec3 f = cam ? cam->transform().forward() : Vec3(0, 0, 1);
    const Vec3 camPos = cam ? cam->transform().position() : Vec3(0.0f);
    const Vec3 up = Up();
    // One cube diagonal along the line of sight, and half a cell to either side of it across
    // the screen: two rays through the figure's feet tell whether it is seen on a floor.
    const Vec3 v = f * kSqrt3;
    const Vec3 d = glm::length(v) > 0.00001f ? glm::normalize(v) : Vec3(0.0f);
    Vec3 side = glm::cross(up, v);
    side = glm::length(side) > 0.00001f ? glm::normalize(side) : Vec3(0.0f);
    const Vec3 o = side / kSqrt2 * 0.5f;

    mover = Tween::Sequence();
    fallTrajectory.clear();
    rayCastA.clear();
    rayCastB.clear();
    Vec3 pos = ToVec3(cell) + up * 2.0f;
    fallTrajectory.push_back(pos);
    bool landed = false;
    bool front = false;
    bool projected = false;
    Transform& tr = transform();
    for (int i = 0;; ++i) {
        pos -= up;
        bool visualTest = true;
        if (front) {
            // Once the figure was seen in the air, it falls along the frontmost cells of its
            // line of sight, where nothing can hide it.
            if (!projected) {
                const float t = std::floor(glm::dot(camPos - pos, d) / kSqrt3 + 1.0f);
                pos += v * t;
                projected = true;
            }
            landed = false;
        } else {
            const Vec3 a = pos + o - up * 0.5f;
            const Vec3 b = pos - o - up * 0.5f;
            const bool hidden1 = FallRay(a, -v, raycastHit1);
            const bool hidden2 = FallRay(b, -v, raycastHit2);
            landed = World::TryGetTile(pos - up) != nullptr;
            // Standing on a floor, or hidden from the camera: the picture cannot say more.
            if (landed || hidden1 || hidden2) {
                front = false;
                visualTest = false;
            }
        }
        if (visualTest) {
            const Vec3 a = pos + o - up * 0.5f;
            const Vec3 b = pos - o - up * 0.5f;
            const bool hit1 = FallRay(a, v, raycastHit1);
            const bool hit2 = FallRay(b, v, raycastHit2);
            Log::Info("hit1 " + NameOf(hit1 ? raycastHit1.collider : nullptr) + ", hit2 " +
                      NameOf(hit2 ? raycastHit2.collider : nullptr));
            if (hit1 && hit2 && raycastHit1.collider == raycastHit2.collider) {
                if (Tile* tile = LandingTile(raycastHit1)) {
                    const Vec3 tilePos = tile->transform().position();
                    const float h =
                        glm::dot((raycastHit1.point + raycastHit2.point) / 2.0f - tilePos, up);
                    Log::Info("hit " + NameOf(tile) + ", dot: " + Decimal(h));
                    const bool stair = IsStair(tile);
                    if (h > 0.3f || (stair && h > -0.6f)) {
                        pos = tilePos + up * (stair ? kStairWalkHeight : kStandHeight);
                        landed = true;
                    }
                }
            }
            front = true;
        }
        fallTrajectory.push_back(pos);
        if (i == 0) {
            tr.SetPosition(pos);
            front = front && landed;
        } else if (i == 1) {
            mover.Append(Tween::Move(tr, pos, kFirstFallCellTime).SetEase(Ease::InQuad));
        } else {
            mover.Append(Tween::Move(tr, pos, kFallCellTime).SetEase(Ease::Linear));
        }
        if (landed || i >= kMaxFallCells - 1) {
            break;
        }
    }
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

// Per-search record of a tile, found through a small open-addressed table keyed by the tile.
class Player::SearchState {
public:
    struct Visit {
        AstarNode* node = nullptr;
        std::uint32_t entry = 0;   // order of entering the open set
        std::uint32_t version = 0; // bumped whenever the node's fval drops
        bool closed = false;
        bool listed = false; // neighbours computed
        std::uint32_t first = 0, count = 0;
    };

    // The record of `t`, made on first use.
    std::uint32_t IndexOf(Tile* t) {
        if ((visits.size() + 1) * 2 > slots_.size()) {
            Grow();
        }
        std::size_t i = Home(t);
        for (; slots_[i].first; i = (i + 1) & mask_) {
            if (slots_[i].first == t) {
                return slots_[i].second;
            }
        }
        slots_[i] = {t, static_cast<std::uint32_t>(visits.size())};
        visits.emplace_back();
        return slots_[i].second;
    }

    std::vector<Visit> visits;
    std::deque<AstarNode> nodes;
    std::vector<Tile*> lists; // every tile's neighbour list, computed once per search

private:
    std::size_t Home(const Tile* t) const {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        h = (h >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & mask_;
    }
    void Grow() {
        std::vector<std::pair<Tile*, std::uint32_t>> old = std::move(slots_);
        slots_.assign(old.size() * 2, {nullptr, 0});
        mask_ = slots_.size() - 1;
        for (const auto& e : old) {
            if (e.first) {
                std::size_t i = Home(e.first);
                while (slots_[i].first) {
                    i = (i + 1) & mask_;
                }
                slots_[i] = e;
            }
        }
    }
    std::vector<std::pair<Tile*, std::uint32_t>> slots_ =
        std::vector<std::pair<Tile*, std::uint32_t>>(64, {nullptr, 0});
    std::size_t mask_ = 63;
};

// The search expands open nodes by the smallest fval, ties to the node that entered the open
// set first: a heap on (fval, entry number) gives the same order as re-sorting a list that
// keeps insertion order. A node whose gval drops is pushed again under its old entry number;
// the outdated heap entry is recognised by its version and skipped.
std::optional<Player::TileStack> Player::FindPathTo(Tile* destination) {
    Tile* start = TryGetCurrentTile();
    if (!start) {
        Log::Info("could not retrieve player position");
        return std::nullopt;
    }
    if (!destination) {
        Log::Info("No path found.");
        return std::nullopt;
    }
    const GridPos up = World::GetCoordinates(transform().up());
    const GridPos goal = destination->pos;

    struct HeapItem {
        float f;
        std::uint32_t entry;
        std::uint32_t version;
        std::uint32_t visit;
        bool operator>(const HeapItem& o) const { return f != o.f ? f > o.f : entry > o.entry; }
    };
    SearchState st;
    std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<>> open;
    std::uint32_t entries = 0;
    using Visit = SearchState::Visit;

    // The grid does not change during the search, so a tile's neighbours are read once.
    const auto listOf = [&](std::uint32_t vi, Tile* t) {
        if (!st.visits[vi].listed) {
            const auto first = static_cast<std::uint32_t>(st.lists.size());
            t->GetNeighboursByNormal(up, st.lists);
            Visit& v = st.visits[vi];
            v.listed = true;
            v.first = first;
            v.count = static_cast<std::uint32_t>(st.lists.size()) - first;
        }
        return std::pair<std::uint32_t, std::uint32_t>{st.visits[vi].first, st.visits[vi].count};
    };

    {
        const std::uint32_t vi = st.IndexOf(start);
        AstarNode& n = st.nodes.emplace_back(start, goal, nullptr);
        st.visits[vi].node = &n;
        st.visits[vi].entry = entries++;
        open.push({n.fval(), st.visits[vi].entry, 0, vi});
    }
    while (!open.empty()) {
        const HeapItem item = open.top();
        open.pop();
        if (st.visits[item.visit].closed || item.version != st.visits[item.visit].version) {
            continue;
        }
        AstarNode* current = st.visits[item.visit].node;
        if (current->t == destination) {
            // Destination first, so the first step ends on top.
            TileStack result;
            for (AstarNode* n = current; n->precedingNode; n = n->precedingNode) {
                result.emplace_back(n->t);
            }
            return result;
        }
        st.visits[item.visit].closed = true;
        const auto [first, count] = listOf(item.visit, current->t);
        for (std::uint32_t i = first; i < first + count; ++i) {
            Tile* n = st.lists[i];
            const std::uint32_t ni = st.IndexOf(n);
            // Checks without side effects come cheapest first; the outcome is the same.
            if (st.visits[ni].closed) {
                continue;
            }
            // A step counts only when it is possible both ways.
            const auto [nFirst, nCount] = listOf(ni, n);
            const auto back = st.lists.begin() + nFirst;
            if (std::find(back, back + nCount, current->t) == back + nCount) {
                continue;
            }
            Visit& nv = st.visits[ni];
            if (nv.node) {
                const float before = nv.node->gval;
                nv.node->UpdateGVal(current);
                if (nv.node->gval != before) {
                    open.push({nv.node->fval(), nv.entry, ++nv.version, ni});
                }
                continue;
            }
            nv.node = &st.nodes.emplace_back(n, goal, current);
            nv.entry = entries++;
            open.push({nv.node->fval(), nv.entry, nv.version, ni});
        }
    }
    Log::Info("No path found.");
    return std::nullopt;
}

} // namespace qv
